#include "ui/NoticeStrip.h"

#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

namespace {
constexpr std::uintptr_t kHideTimer = 1;
constexpr std::size_t kMaxNoticeText = 255;
constexpr gdi::Color kStripColor = gdi::rgb(255, 215, 0);
}  // namespace

NoticeStrip::~NoticeStrip() {
  if (isWindow(window_)) destroyWindow(window_);
}

Hwnd NoticeStrip::create(Hwnd owner, const Rect& rect) {
  if (window_ != kNoWindow) return kNoWindow;
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD, .rect = rect, .parent = owner});
  if (w == kNoWindow) return kNoWindow;
  window_ = w;
  owner_ = owner;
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
    if (wasShown) invalidateRect(window_, nullptr, false);
    return;
  }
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

LResult NoticeStrip::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<NoticeStrip*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  WndProc previous = self->previous_;
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: self->paint(); return 0;
    case WM_TIMER:
      if (wParam != kHideTimer) break;
      self->show(false);
      return 0;
    case WM_NCDESTROY:
      self->window_ = kNoWindow;
      setUserData(w, 0);
      break;
    default: break;
  }
  return callWindowProc(previous, w, msg, wParam, lParam);
}

}  // namespace lexora
