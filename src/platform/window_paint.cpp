// Invalidation and painting.
//
// There is no compositing: every window paints straight onto the screen
// surface, clipped to its visible part. A paint pass walks the windows from
// the bottom up (top-level windows in z-order, each window before its
// children, children bottom first). Whatever a window paints may cover
// windows above it, so every later window that overlaps an area painted in
// this pass paints that area again. Invalid areas are kept as one bounding
// rectangle per window; what the pass painted, as a short list of
// rectangles, so that two windows apart (a search box at the top, a page
// below) do not make every window between them paint again.
#include <algorithm>

#include "platform/window.h"
#include "platform/window_state.h"

namespace platform {
namespace win {

namespace {

// What shows where no window is.
constexpr gdi::Color kDesktopColor = gdi::rgb(224, 224, 224);

gdi::Surface& scratch() {
  static gdi::Surface s(1, 1);
  return s;
}

bool anyInvalid(const std::vector<Hwnd>& list) {
  for (Hwnd h : list) {
    Window* w = find(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (!w->invalid.empty() || anyInvalid(w->children)) return true;
  }
  return false;
}

// What one paint pass has painted so far: a few rectangles, merged into
// their bounds once the list is full.
class Painted {
public:
  void add(const Rect& r) {
    if (r.empty()) return;
    if (count_ == kMax) {
      for (int i = 1; i < count_; ++i) rects_[0] = unite(rects_[0], rects_[i]);
      count_ = 1;
    }
    rects_[count_++] = r;
  }
  // The bounds of what was painted inside `area`.
  Rect within(const Rect& area) const {
    Rect out;
    for (int i = 0; i < count_; ++i) out = unite(out, rects_[i].intersect(area));
    return out;
  }

private:
  static constexpr int kMax = 8;
  Rect rects_[kMax];
  int count_ = 0;
};

// Paints one window (when its own invalid area or what was painted below
// it in this pass touches it), then its children bottom first.
void paintTree(Hwnd h, Painted& painted) {
  Window* w = find(h);
  if (!w || !(w->style & WS_VISIBLE) || w->destroying) return;
  Rect vis = visibleScreenRect(*w);
  Rect origin = screenRect(*w);
  Rect own = w->invalid.offset(origin.left, origin.top).intersect(vis);
  Rect need = unite(own, painted.within(vis));
  if (!need.empty()) {
    if (own.empty()) w->eraseNeeded = true;  // repainting over what a lower window drew
    w->inPaintPass = true;
    w->paintClip = need;
    w->invalid = need.offset(-origin.left, -origin.top);
    sendMessage(h, WM_PAINT, 0, 0);
    if (Window* again = find(h)) {
      again->inPaintPass = false;
      again->invalid = {};
      again->eraseNeeded = false;
    }
    painted.add(need);
  } else {
    w->invalid = {};
  }
  w = find(h);
  if (!w) return;
  std::vector<Hwnd> kids = w->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) paintTree(*it, painted);
}

}  // namespace

void invalidateScreen(const Rect& area) {
  if (area.empty()) return;
  State& s = state();
  s.desktopInvalid = unite(s.desktopInvalid, area);
  for (auto& [id, w] : s.windows) {
    if (!effectivelyVisible(*w)) continue;
    Rect r = screenRect(*w);
    Rect hit = r.intersect(area);
    if (hit.empty()) continue;
    w->invalid = unite(w->invalid, hit.offset(-r.left, -r.top));
    w->eraseNeeded = true;
  }
}

bool paintPending() {
  State& s = state();
  return s.repaintRequested || !s.desktopInvalid.empty() || anyInvalid(s.topLevels);
}

void paintAll() {
  State& s = state();
  s.repaintRequested = false;
  Painted painted;
  if (s.screen && !s.desktopInvalid.empty()) {
    Rect d = s.desktopInvalid.intersect(s.screen->bounds());
    gdi::Dc dc(*s.screen, {0, 0}, d);
    if (s.desktopPainter) {
      auto painter = s.desktopPainter;
      painter(dc, d);
    } else {
      dc.fillRect(d, kDesktopColor);
    }
    painted.add(d);
  }
  s.desktopInvalid = {};
  std::vector<Hwnd> tops = s.topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) paintTree(*it, painted);
  if (s.paintHook) {
    auto hook = s.paintHook;
    hook();
  }
}

void resetPaint() {
  State& s = state();
  s.screen = nullptr;
  s.desktop = {0, 0, 480, 640};
  s.desktopInvalid = {};
  s.repaintRequested = false;
  s.paintHook = nullptr;
  s.minimiseHook = nullptr;
  s.desktopPainter = nullptr;
}

// The device context a paint scope uses; fills in what it paints and
// validates the window.
// The shape is given in the shaped window's coordinates; a child paints in
// its own, so the shape moves by the child's offset inside it.
void clipToShape(const Window& w, gdi::Dc& dc) {
  for (const Window* a = &w; a != nullptr; a = a->parent != kNoWindow ? find(a->parent) : nullptr) {
    if (!a->shaped) continue;
    Rect own = screenRect(w);
    Rect shaped = screenRect(*a);
    dc.setClipRegion(a->shape.offset(shaped.left - own.left, shaped.top - own.top));
    return;
  }
}

static gdi::Dc makePaintDc(Hwnd h, Rect& paintRect) {
  State& s = state();
  Window* w = find(h);
  if (!w) return gdi::Dc(scratch(), {0, 0}, {});
  Rect origin = screenRect(*w);
  Rect clip = w->inPaintPass ? w->paintClip
                             : w->invalid.offset(origin.left, origin.top).intersect(visibleScreenRect(*w));
  if (!effectivelyVisible(*w)) clip = {};
  w->invalid = {};
  paintRect = clip.offset(-origin.left, -origin.top);
  if (!s.screen) return gdi::Dc(scratch(), {origin.left, origin.top}, {});
  gdi::Dc dc(*s.screen, {origin.left, origin.top}, clip);
  clipToShape(*w, dc);
  return dc;
}

}  // namespace win

using namespace win;

PaintScope::PaintScope(Hwnd h) : dc_(makePaintDc(h, paintRect_)) {
  Window* w = find(h);
  if (!w || !w->eraseNeeded) return;
  w->eraseNeeded = false;
  erased_ = sendMessage(h, WM_ERASEBKGND, reinterpret_cast<WParam>(&dc_), 0) != 0;
}

gdi::Dc getWindowDc(Hwnd h) {
  Window* w = find(h);
  State& s = state();
  if (!w || !s.screen || !effectivelyVisible(*w)) return gdi::Dc(scratch(), {0, 0}, {});
  Rect origin = screenRect(*w);
  gdi::Dc dc(*s.screen, {origin.left, origin.top}, visibleScreenRect(*w));
  clipToShape(*w, dc);
  return dc;
}

bool invalidateRect(Hwnd h, const Rect* rect, bool erase) {
  Window* w = find(h);
  if (!w) return false;
  Rect client{0, 0, w->rect.width(), w->rect.height()};
  Rect r = rect ? rect->intersect(client) : client;
  if (r.empty()) return true;
  w->invalid = unite(w->invalid, r);
  if (erase) w->eraseNeeded = true;
  return true;
}

bool validateRect(Hwnd h) {
  Window* w = find(h);
  if (!w) return false;
  w->invalid = {};
  w->eraseNeeded = false;
  return true;
}

void updateWindow(Hwnd) {
  if (onWindowThread() && paintPending()) paintAll();
}

Rect getUpdateRect(Hwnd h) {
  Window* w = find(h);
  return w ? w->invalid : Rect{};
}

void setScreenSurface(gdi::Surface* surface) {
  if (!onWindowThread()) return;
  state().screen = surface;
  if (surface) invalidateScreen(surface->bounds());
}

gdi::Surface* screenSurface() { return onWindowThread() ? state().screen : nullptr; }

void setDesktopArea(const Rect& area) {
  if (onWindowThread()) state().desktop = area;
}

Rect desktopArea() { return onWindowThread() ? state().desktop : Rect{}; }

void setPaintHook(std::function<void()> afterPaint) {
  if (onWindowThread()) state().paintHook = std::move(afterPaint);
}

void setDesktopPainter(std::function<void(gdi::Dc&, const Rect&)> painter) {
  if (onWindowThread()) state().desktopPainter = std::move(painter);
}

void invalidateScreenArea(const Rect& area) {
  if (onWindowThread()) invalidateScreen(area);
}

void requestRepaint() {
  if (onWindowThread()) state().repaintRequested = true;
}

}  // namespace platform
