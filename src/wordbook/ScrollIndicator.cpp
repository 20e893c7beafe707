/*
 * Draws a vertical scroll thumb and turns pen drags into scroll offsets for the list. The window's
 * user data holds the object pointer, through which proc passes messages to paint, penDown and
 * penMove. No thumb rectangle is stored: thumbRect derives it from content_, viewport_, position_
 * and the client height, and offsetForThumbTop is its inverse for dragging. create must come
 * first, since painting and hit testing need window_ and drag results go to list_.
 */
#include "wordbook/ScrollIndicator.h"

#include <algorithm>

#include "wordbook/WordbookPageMessages.h"

namespace lexora {

using namespace platform;

namespace {

bool registerIndicatorClass(WndProc proc) {
  if (isClassRegistered(ScrollIndicator::kClassName)) return true;
  return registerClass({.name = ScrollIndicator::kClassName, .proc = proc});
}

ScrollIndicator* fromWindow(Hwnd w) { return reinterpret_cast<ScrollIndicator*>(getUserData(w)); }

}  // namespace

ScrollIndicator::~ScrollIndicator() {
  if (isWindow(window_)) {
    // Messages sent during destruction then find no object and go to defWindowProc. The isWindow
    // test covers a window already destroyed along with its parent.
    setUserData(window_, 0);
    destroyWindow(window_);
  }
}

Hwnd ScrollIndicator::create(Hwnd list) {
  if (!registerIndicatorClass(&ScrollIndicator::proc)) return kNoWindow;
  list_ = list;
  window_ = createWindow({.className = kClassName, .style = WS_CHILD, .rect = {0, 0, 1, 1}, .parent = list});
  if (window_ != kNoWindow) setUserData(window_, reinterpret_cast<std::intptr_t>(this));
  return window_;
}

void ScrollIndicator::setColors(gdi::Color track, gdi::Color thumb) {
  track_ = track;
  thumb_ = thumb;
  invalidateRect(window_, nullptr, false);
}

void ScrollIndicator::setRange(int content, int viewport) {
  content_ = std::max(0, content);
  viewport_ = std::max(0, viewport);
  // A shorter content can pull the position back: at offset 800, a change to content 500 and
  // viewport 200 leaves 300. The list is not told of this.
  position_ = std::clamp(position_, 0, maxOffset());
  invalidateRect(window_, nullptr, false);
}

void ScrollIndicator::setPosition(int offset) {
  int clamped = std::clamp(offset, 0, maxOffset());
  if (clamped == position_) return;
  position_ = clamped;
  invalidateRect(window_, nullptr, false);
}

int ScrollIndicator::maxOffset() const { return std::max(0, content_ - viewport_); }

// The thumb is as long as the viewport's share of the content (never shorter
// than the minimum) and sits where the offset's share of the free track is.
Rect ScrollIndicator::thumbRect() const {
  Rect c = getClientRect(window_);
  int track = c.height();
  if (content_ <= 0 || track <= 0) return {};
  // With track 200, content 1000, viewport 200 and position 400, the length is 40, the free track
  // 160 and the top 160 * 400 / 800 = 80. The products are 64-bit because tall content could
  // overflow an int.
  long long length = static_cast<long long>(track) * viewport_ / content_;
  // Taking the smaller of minThumb_ and track keeps the lower bound from exceeding the upper one,
  // which std::clamp requires.
  int thumb = static_cast<int>(std::clamp<long long>(length, std::min(minThumb_, track), track));
  int free = track - thumb;
  int top = maxOffset() > 0 ? static_cast<int>(static_cast<long long>(free) * position_ / maxOffset()) : 0;
  return {0, top, c.width(), top + thumb};
}

// The scroll offset that puts the thumb's top at `thumbTop`.
int ScrollIndicator::offsetForThumbTop(int thumbTop) const {
  Rect thumb = thumbRect();
  int free = getClientRect(window_).height() - thumb.height();
  // A thumb that fills the track cannot move, and the division below would be by zero.
  if (free <= 0) return 0;
  int top = std::clamp(thumbTop, 0, free);
  return static_cast<int>(static_cast<long long>(top) * maxOffset() / free);
}

void ScrollIndicator::paint() {
  PaintScope ps(window_);
  Rect c = getClientRect(window_);
  ps.dc().fillRect(c, track_);
  ps.dc().fillRect(thumbRect(), thumb_);
}

// A press on the thumb grabs it where it was pressed; a press on the track
// grabs the thumb by its middle and moves it there at once.
void ScrollIndicator::penDown(Point p) {
  Rect thumb = thumbRect();
  dragging_ = true;
  if (thumb.contains(p)) {
    grabOffset_ = p.y - thumb.top;
    return;
  }
  // With a 40 pixel thumb, a press at y 150 gives a grab offset of 20 and so a thumb top of 130.
  grabOffset_ = thumb.height() / 2;
  penMove(p);
}

void ScrollIndicator::penMove(Point p) {
  if (!dragging_) return;
  int offset = offsetForThumbTop(p.y - grabOffset_);
  if (offset == position_) return;
  // Moving the thumb before posting lets it follow the pen without waiting for the list. If the
  // list reports the same offset back, setPosition returns early.
  setPosition(offset);
  postMessage(list_, UM_LIST_SCROLLED, static_cast<WParam>(offset), 0);
}

LResult ScrollIndicator::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  ScrollIndicator* self = fromWindow(w);
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      self->paint();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, since paint fills the whole client area; erasing first
      // would only add flicker.
      return 1;
    case WM_LBUTTONDOWN:
      self->penDown(pointFromLParam(lParam));
      return 0;
    case WM_MOUSEMOVE:
      self->penMove(pointFromLParam(lParam));
      return 0;
    case WM_LBUTTONUP:
      self->penMove(pointFromLParam(lParam));
      self->dragging_ = false;
      return 0;
    default:
      return defWindowProc(w, msg, wParam, lParam);
  }
}

}  // namespace lexora
