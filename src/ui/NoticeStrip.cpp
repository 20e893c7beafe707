/*
 * Paints a text on a coloured strip and takes it away again through a window timer. create makes a
 * hidden child window and subclasses it, so that its messages pass through proc to handle; show
 * and setText then act on that window. The text is kept in the window itself, and paint reads it
 * back whenever the strip is drawn.
 */
#include "ui/NoticeStrip.h"

#include "platform/subclass.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

namespace {
constexpr std::uintptr_t kHideTimer = 1;
constexpr std::size_t kMaxNoticeText = 255;
constexpr gdi::Color kStripColor = gdi::rgb(255, 215, 0);
}  // namespace

NoticeStrip::~NoticeStrip() {
  // The owner may have taken its child window down already, so the handle is tested first.
  if (isWindow(window_)) destroyWindow(window_);
}

Hwnd NoticeStrip::create(Hwnd owner, const Rect& rect) {
  if (window_ != kNoWindow) return kNoWindow;
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD, .rect = rect, .parent = owner});
  if (w == kNoWindow) return kNoWindow;
  window_ = w;
  owner_ = owner;
  // The object is stored before the procedure is swapped, so that proc can find it from its first
  // message on.
  setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previous_ = setWindowProc(w, &NoticeStrip::proc);
  return w;
}

void NoticeStrip::setText(std::u16string_view text) {
  if (window_ != kNoWindow) setWindowText(window_, text);
}

// Showing again while shown restarts the second and repaints the new text.
void NoticeStrip::show(bool on) {
  if (window_ == kNoWindow) return;
  if (on) {
    bool wasShown = shown_;
    bringWindowToTop(window_);
    showWindow(window_, SW_SHOW);
    shown_ = true;
    setOneShotTimer(window_, kHideTimer, showTimeMs_);
    // SW_SHOW causes no paint on a window that is already visible, so the new text needs this.
    if (wasShown) invalidateRect(window_, nullptr, false);
    return;
  }
  // Reached from the timer and from callers who hide the strip early; in the second case the timer
  // is still running.
  killTimer(window_, kHideTimer);
  showWindow(window_, SW_HIDE);
  setWindowZOrder(window_, kHwndBottom);
  shown_ = false;
}

void NoticeStrip::move(const Rect& rect) {
  if (window_ != kNoWindow) moveWindow(window_, rect, true);
}

void NoticeStrip::paint() {
  PaintScope scope(window_);
  Rect client = getClientRect(window_);
  scope.dc().fillRect(client, kStripColor);
  drawWrappedCentred(scope.dc(), windowTextUpTo(window_, kMaxNoticeText), client, gdi::kBlack);
}

LResult NoticeStrip::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    case WM_TIMER:
      if (wParam != kHideTimer) break;
      show(false);
      return 0;
    default: break;
  }
  return callWindowProc(previous_, window_, msg, wParam, lParam);
}

LResult NoticeStrip::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  return routeToSubclass(w, msg, wParam, lParam, &NoticeStrip::previous_, &NoticeStrip::window_,
                         &NoticeStrip::handle);
}

}  // namespace lexora
