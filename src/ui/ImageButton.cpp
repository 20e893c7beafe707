#include "ui/ImageButton.h"

#include "platform/image.h"
#include "platform/subclass.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

namespace {
constexpr std::size_t kMaxButtonText = 255;
}

ImageButton::~ImageButton() {
  if (isWindow(window_)) destroyWindow(window_);
}

Hwnd ImageButton::create(Hwnd owner, const Rect& rect, int controlId, ButtonKind kind) {
  if (window_ != kNoWindow) return kNoWindow;
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD | WS_VISIBLE, .rect = rect, .parent = owner,
                         .id = controlId});
  if (w == kNoWindow) return kNoWindow;
  window_ = w;
  owner_ = owner;
  controlId_ = controlId;
  kind_ = kind;
  setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previous_ = setWindowProc(w, &ImageButton::proc);
  return w;
}

void ImageButton::loadPictures(std::u16string_view path0, std::u16string_view path1, std::u16string_view path2) {
  if (window_ == kNoWindow) return;
  const std::u16string_view paths[3] = {path0, path1, path2};
  for (int i = 0; i < 3; ++i)
    if (!paths[i].empty()) pictures_[i] = image::loadFile(paths[i]);
  invalidateRect(window_, nullptr, false);
}

// Only the kinds whose state means something take one, and only a change
// counts. The picture follows every change (a tab set back to "not chosen"
// by its frame must not keep looking chosen); `notify` decides whether a
// toggle also tells its owner, as a tap would.
void ImageButton::setState(int state, bool notify) {
  if (window_ == kNoWindow || kind_ == PushButton || state < 0 || state > 2 || state == state_) return;
  state_ = state;
  invalidateRect(window_, nullptr, false);
  if (notify && kind_ == ToggleButton) notifyOwner();
}

void ImageButton::move(const Rect& rect) {
  if (window_ != kNoWindow) moveWindow(window_, rect, false);
}

// The picture for the window's state: disabled first, then the pressed push
// button, then the state. An empty slot falls back to picture 0, except
// that state 2 shows nothing without picture 2.
int ImageButton::pictureSlot() const {
  if (window_ == kNoWindow) return -1;
  int slot = 0;
  if (!isWindowEnabled(window_)) {
    slot = filled(2) ? 2 : 0;
  } else if (kind_ == PushButton) {
    slot = pressed_ && filled(1) ? 1 : 0;
  } else if (state_ == 1) {
    slot = filled(1) ? 1 : 0;
  } else if (state_ == 2) {
    slot = 2;
  }
  return filled(slot) ? slot : -1;
}

void ImageButton::paint() {
  PaintScope scope(window_);
  Rect client = getClientRect(window_);
  int slot = pictureSlot();
  if (slot >= 0) stretchPicture(scope.dc(), pictures_[slot].get(), client);
  drawLineCentred(scope.dc(), windowTextUpTo(window_, kMaxButtonText), client, gdi::kBlack);
}

// Pen up anywhere while the button holds the pen ends a press that began on
// it: the state moves as the kind says and the owner hears of the tap.
void ImageButton::penUp() {
  if (!pressed_) return;
  pressed_ = false;
  if (kind_ == ToggleButton) state_ = state_ == 0 ? 1 : 0;
  if (kind_ == LatchButton) state_ = 1;
  invalidateRect(window_, nullptr, false);
  notifyOwner();
}

void ImageButton::notifyOwner() {
  sendMessage(owner_, WM_COMMAND, makeWParam(static_cast<unsigned>(controlId_), 0),
              static_cast<LParam>(window_));
}

LResult ImageButton::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      invalidateRect(window_, nullptr, false);
      return 0;
    case WM_LBUTTONUP: penUp(); return 0;
    default: break;
  }
  return callWindowProc(previous_, window_, msg, wParam, lParam);
}

LResult ImageButton::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  return routeToSubclass(w, msg, wParam, lParam, &ImageButton::previous_, &ImageButton::window_, &ImageButton::handle);
}

}  // namespace lexora
