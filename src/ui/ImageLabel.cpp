/*
 * Takes over painting of a plain STATIC window: create installs proc, which passes messages to
 * handle, and paint lays the window's own text over the picture or a white ground.
 */
#include "ui/ImageLabel.h"

#include "platform/image.h"
#include "platform/subclass.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

namespace {
constexpr std::size_t kMaxLabelText = 63;
}

// Destroying the owner also destroys its child windows, so the handle may already be dead here.
ImageLabel::~ImageLabel() {
  if (isWindow(window_)) destroyWindow(window_);
}

Hwnd ImageLabel::create(Hwnd owner, const Rect& rect, int id) {
  if (window_ != kNoWindow) return kNoWindow;
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD | WS_VISIBLE, .rect = rect, .parent = owner, .id = id});
  if (w == kNoWindow) return kNoWindow;
  window_ = w;
  owner_ = owner;
  // The object pointer is stored before the procedure is swapped, so proc has it from its first
  // message.
  setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previous_ = setWindowProc(w, &ImageLabel::proc);
  return w;
}

void ImageLabel::loadPicture(std::u16string_view path) {
  if (window_ == kNoWindow) return;
  // The old picture goes even when the new one fails to load.
  picture_ = path.empty() ? nullptr : image::loadFile(path);
  invalidateRect(window_, nullptr, false);
}

void ImageLabel::move(const Rect& rect) {
  if (window_ != kNoWindow) moveWindow(window_, rect, true);
}

void ImageLabel::paint() {
  PaintScope scope(window_);
  Rect client = getClientRect(window_);
  // Either branch has to cover the client area, because WM_ERASEBKGND is answered without erasing
  // anything.
  if (picture_)
    stretchPicture(scope.dc(), picture_.get(), client);
  else
    scope.dc().fillRect(client, gdi::kWhite);
  drawLineCentred(scope.dc(), windowTextUpTo(window_, kMaxLabelText), client, gdi::kBlack);
}

LResult ImageLabel::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    default: break;
  }
  return callWindowProc(previous_, window_, msg, wParam, lParam);
}

LResult ImageLabel::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  return routeToSubclass(w, msg, wParam, lParam, &ImageLabel::previous_, &ImageLabel::window_,
                         &ImageLabel::handle);
}

}  // namespace lexora
