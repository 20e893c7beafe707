// The screen surface, the platform's bars, soft keys, screenshots and the
// display's part of start-up.
#include "platform/display.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/automation.h"
#include "platform/device.h"
#include "platform/display_backend.h"
#include "platform/font.h"
#include "platform/image.h"

namespace platform::display {
namespace {

constexpr gdi::Color kTaskBarColor = gdi::rgb(16, 32, 64);
constexpr gdi::Color kSoftBarColor = gdi::rgb(40, 72, 112);
constexpr gdi::Color kDesktopColor = gdi::rgb(224, 224, 224);
constexpr gdi::Color kBarText = gdi::rgb(255, 255, 255);
constexpr gdi::Color kBarGreyText = gdi::rgb(140, 150, 165);

struct SoftKeys {
  Hwnd owner = kNoWindow;
  std::u16string text[2];
  bool enabled[2] = {false, false};
};

struct State {
  bool open = false;
  Kind kind = Kind::Headless;
  int dpi = 192;
  std::unique_ptr<gdi::Surface> surface;
  SoftKeys keys;
  SoftKeyHandler handler;
  SoftKeyPresser presser;
  int pressedKey = -1;     // a soft key under a pen that is down
  bool penOnBars = false;  // the pen went down on a bar
};

State& state() {
  static State s;
  return s;
}

bool envIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Draws both bars over whatever the windows painted.
void drawTaskBar(gdi::Surface& s) {
  Rect bar = taskBarRect();
  gdi::Dc dc(s, {0, 0}, bar);
  dc.fillRect(bar, kTaskBarColor);
  Hwnd active = getActiveWindow();
  std::u16string title = active != kNoWindow ? getWindowText(active) : std::u16string();
  Rect text{bar.left + barHeight() / 4, bar.top, bar.right - barHeight() / 4, bar.bottom};
  dc.setTextColor(kBarText);
  dc.drawText(title, text, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_END_ELLIPSIS);
}

// The soft-key band: empty as a backdrop, or with the display's own keys.
void drawSoftBar(gdi::Dc& dc, const SoftKeys* keys) {
  Rect bar = softKeyBarRect();
  dc.fillRect(bar, kSoftBarColor);
  if (!keys) return;
  int half = bar.width() / 2;
  Rect halves[2] = {{bar.left, bar.top, bar.left + half, bar.bottom}, {bar.left + half, bar.top, bar.right, bar.bottom}};
  for (int k = 0; k < 2; ++k) {
    dc.setTextColor(keys->enabled[k] ? kBarText : kBarGreyText);
    dc.drawText(keys->text[k], halves[k], gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
  }
  dc.line({half, bar.top + bar.height() / 4}, {half, bar.top + bar.height() * 3 / 4}, kBarGreyText);
}

void afterPaint() {
  State& s = state();
  if (!s.surface) return;
  drawTaskBar(*s.surface);
  if (s.keys.owner != kNoWindow) {
    gdi::Dc dc(*s.surface, {0, 0}, softKeyBarRect());
    drawSoftBar(dc, &s.keys);
  }
  if (s.kind == Kind::Sdl) sdl::present(*s.surface);
}

// Backdrop where no window is: the soft-key band looks like an empty bar.
void paintDesktop(gdi::Dc& dc, const Rect& area) {
  dc.fillRect(area, kDesktopColor);
  Rect band = softKeyBarRect().intersect(area);
  if (band.empty()) return;
  gdi::Dc banded = dc;
  banded.intersectClip(band);
  drawSoftBar(banded, nullptr);
}

void invalidateScreenBand() { invalidateScreenArea(softKeyBarRect()); }

int keyAt(Point p) {
  Rect bar = softKeyBarRect();
  if (!bar.contains(p)) return -1;
  return p.x < bar.left + bar.width() / 2 ? 0 : 1;
}

// The bars take pen presses that land on them: the task bar always, the
// soft-key band when the display shows soft keys of its own. A press on a
// soft key fires when the pen comes up over the same key.
bool penFilter(PenAction action, Point p) {
  State& s = state();
  switch (action) {
    case PenAction::Down: {
      bool onKeys = s.keys.owner != kNoWindow && softKeyBarRect().contains(p);
      s.penOnBars = taskBarRect().contains(p) || onKeys;
      s.pressedKey = onKeys ? keyAt(p) : -1;
      return s.penOnBars;
    }
    case PenAction::Move:
      return s.penOnBars;
    case PenAction::Up: {
      bool was = s.penOnBars;
      int key = s.pressedKey;
      s.penOnBars = false;
      s.pressedKey = -1;
      if (was && key >= 0 && keyAt(p) == key) pressSoftKey(static_cast<SoftKey>(key));
      return was;
    }
  }
  return false;
}

}  // namespace

Kind chooseKind() {
  if (envIs("SDL_VIDEODRIVER", "dummy") || envIs("LEXORA_HEADLESS", "1")) return Kind::Headless;
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) return Kind::Headless;
  return Kind::Sdl;
}

// The handset is the desktop window: when its program's main window is
// minimised the desktop window is iconified, and it comes back when the
// main window shows again (a second launch).
void followMinimise(Hwnd window, bool minimised) {
  if (state().kind != Kind::Sdl || window != getMainWindow()) return;
  if (minimised) sdl::minimise();
  else sdl::raise();
}

bool open(const Options& o) {
  close();
  State& s = state();
  if (o.width < 1 || o.height < 1 || o.width > gdi::kMaxSurfaceSide || o.height > gdi::kMaxSurfaceSide) return false;
  s.surface = std::make_unique<gdi::Surface>(o.width, o.height, kDesktopColor);
  s.dpi = o.dpi > 0 ? o.dpi : 96;
  s.kind = o.kind.value_or(chooseKind());
  if (s.kind == Kind::Sdl && !sdl::open(o.width, o.height, o.scale)) {
    std::fprintf(stderr, "display: no SDL window could be opened; running headless\n");
    s.kind = Kind::Headless;
  }
  s.open = true;
  setDesktopArea({0, barHeight(), o.width, o.height});
  setDesktopPainter(paintDesktop);
  setPaintHook(afterPaint);
  setPenFilter(penFilter);
  setMinimiseHook(followMinimise);
  setScreenSurface(s.surface.get());
  requestRepaint();
  return true;
}

void close() {
  State& s = state();
  if (!s.open) return;
  if (s.kind == Kind::Sdl) sdl::close();
  setScreenSurface(nullptr);
  setPaintHook(nullptr);
  setDesktopPainter(nullptr);
  setPenFilter(nullptr);
  setMinimiseHook(nullptr);
  s.surface.reset();
  s.keys = {};
  s.handler = nullptr;
  s.presser = nullptr;
  s.pressedKey = -1;
  s.penOnBars = false;
  s.open = false;
}

bool isOpen() { return state().open; }
Kind kind() { return state().kind; }
gdi::Surface* screen() { return state().surface.get(); }

Size screenSize() {
  const auto& s = state().surface;
  return s ? s->size() : Size{};
}

int barHeight() { return 26 * state().dpi / 96; }

Rect taskBarRect() { return {0, 0, screenSize().width, barHeight()}; }

Rect softKeyBarRect() {
  Size sz = screenSize();
  return {0, sz.height - barHeight(), sz.width, sz.height};
}

bool screenshot(const std::string& path) {
  State& s = state();
  if (!s.surface || path.empty()) return false;
  updateWindow(kNoWindow);
  return image::savePng(*s.surface, path);
}

void raise() {
  if (state().open && state().kind == Kind::Sdl) sdl::raise();
}

void setBusyCursor(bool busy) {
  if (state().open && state().kind == Kind::Sdl) sdl::setBusyCursor(busy);
}

void requestFront() {
  queueCall([] {
    Hwnd main = getMainWindow();
    if (main == kNoWindow) return;
    // Showing a minimised window brings back what it owns; activating it
    // raises those with it, and the topmost of them that takes the
    // activation (a popup over the main window) has it last.
    if (!isWindowVisible(main)) showWindow(main, SW_SHOWNA);
    setActiveWindow(main);
    std::vector<Hwnd> owned;
    for (Hwnd t : getTopLevelWindows())
      if (getOwner(t) == main && isWindowVisible(t)) owned.push_back(t);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) setActiveWindow(*it);
    raise();
  });
}

// ---- Soft keys ---------------------------------------------------------------

void setSoftKeys(Hwnd owner, std::u16string leftText, std::u16string rightText, bool leftEnabled,
                 bool rightEnabled) {
  SoftKeys& k = state().keys;
  k.owner = owner;
  k.text[0] = std::move(leftText);
  k.text[1] = std::move(rightText);
  k.enabled[0] = leftEnabled;
  k.enabled[1] = rightEnabled;
  invalidateScreenBand();
}

void clearSoftKeys(Hwnd owner) {
  SoftKeys& k = state().keys;
  if (owner == kNoWindow || k.owner != owner) return;
  k = {};
  invalidateScreenBand();
}

Hwnd softKeyOwner() { return state().keys.owner; }

void setSoftKeyHandler(SoftKeyHandler handler) { state().handler = std::move(handler); }
void setSoftKeyPresser(SoftKeyPresser presser) { state().presser = std::move(presser); }

bool pressSoftKey(SoftKey key) {
  State& s = state();
  int k = static_cast<int>(key);
  if (k < 0 || k > 1) return false;
  if (s.keys.owner != kNoWindow) {
    if (!s.keys.enabled[k] || !isWindow(s.keys.owner)) return false;
    Hwnd owner = s.keys.owner;
    queueCall([owner, key] {
      if (state().handler) state().handler(owner, key);
    });
    return true;
  }
  if (!s.presser) return false;
  queueCall([key] {
    if (state().presser) state().presser(key);
  });
  return true;
}

// ---- Start-up ------------------------------------------------------------------

bool boot() {
  Options o;
  o.width = device::screenWidth();
  o.height = device::screenHeight();
  o.dpi = device::logicalDpi();
  if (envIs("LEXORA_SCALE", "1")) o.scale = 1;
  if (envIs("LEXORA_SCALE", "2")) o.scale = 2;
  gdi::setSystemDpi(o.dpi);
  if (!open(o)) return false;
  installCloseSignals();
  automation::startFromEnvironment();
  return true;
}

void shutdown() {
  automation::stop();
  close();
}

}  // namespace platform::display
