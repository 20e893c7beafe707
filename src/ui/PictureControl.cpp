/*
 * Draws one bitmap out of a borrowed list, or a plain colour, in a subclassed child window.
 * setPictures and setIndex store their value and mark the window for repainting; the drawing
 * follows when WM_PAINT comes through proc and handle to paint. They may be called in either
 * order, and before create as well.
 */
#include "ui/PictureControl.h"

#include "platform/subclass.h"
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
  // The index stays as it was, so a shorter list can leave it past the end; paint allows for that.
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
  // The index is checked here and not in setIndex: with three pictures, index 3 or -1 leaves the
  // pointer null and the fill colour shows.
  if (index_ >= 0 && static_cast<std::size_t>(index_) < pictures_.size()) picture = pictures_[index_];
  if (isWindowEnabled(window_) && picture)
    stretchPicture(scope.dc(), picture, client);
  else if (!transparent_)
    scope.dc().fillRect(client, fill_);
}

LResult PictureControl::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    // Reported as erased, so a transparent control with no picture leaves the pixels under it as
    // they were.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    default: break;
  }
  return callWindowProc(previous_, window_, msg, wParam, lParam);
}

LResult PictureControl::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  return routeToSubclass(w, msg, wParam, lParam, &PictureControl::previous_, &PictureControl::window_,
                         &PictureControl::handle);
}

}  // namespace lexora
