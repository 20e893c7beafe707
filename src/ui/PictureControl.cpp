#include "ui/PictureControl.h"

#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

PictureControl::~PictureControl() {
  if (isWindow(window_)) destroyWindow(window_);
}

Hwnd PictureControl::create(Hwnd parent, const Rect& rect, bool visible) {
  if (window_ != kNoWindow) return kNoWindow;
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD | (visible ? WS_VISIBLE : 0u), .rect = rect,
                         .parent = parent});
  if (w == kNoWindow) return kNoWindow;
  window_ = w;
  setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previous_ = setWindowProc(w, &PictureControl::proc);
  return w;
}

void PictureControl::setPictures(std::vector<const gdi::Bitmap*> pictures) {
  pictures_ = std::move(pictures);
  if (window_ != kNoWindow) invalidateRect(window_, nullptr, false);
}

void PictureControl::setIndex(int index) {
  index_ = index;
  if (window_ != kNoWindow) invalidateRect(window_, nullptr, false);
}

// A disabled control, or one whose current picture is missing, shows its
// fill colour (or nothing when transparent).
void PictureControl::paint() {
  PaintScope scope(window_);
  Rect client = getClientRect(window_);
  const gdi::Bitmap* picture = nullptr;
  if (index_ >= 0 && static_cast<std::size_t>(index_) < pictures_.size()) picture = pictures_[index_];
  if (isWindowEnabled(window_) && picture)
    stretchPicture(scope.dc(), picture, client);
  else if (!transparent_)
    scope.dc().fillRect(client, fill_);
}

LResult PictureControl::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<PictureControl*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  WndProc previous = self->previous_;
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: self->paint(); return 0;
    case WM_NCDESTROY:
      self->window_ = kNoWindow;
      setUserData(w, 0);
      break;
    default: break;
  }
  return callWindowProc(previous, w, msg, wParam, lParam);
}

}  // namespace lexora
