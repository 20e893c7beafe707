#include "ui/ImageLabel.h"

#include "platform/image.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

namespace {
constexpr std::size_t kMaxLabelText = 63;
}

ImageLabel::~ImageLabel() {
  if (isWindow(window_)) destroyWindow(window_);
}

Hwnd ImageLabel::create(Hwnd owner, const Rect& rect, int id) {
  if (window_ != kNoWindow) return kNoWindow;
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD | WS_VISIBLE, .rect = rect, .parent = owner, .id = id});
  if (w == kNoWindow) return kNoWindow;
  window_ = w;
  owner_ = owner;
  setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previous_ = setWindowProc(w, &ImageLabel::proc);
  return w;
}

void ImageLabel::loadPicture(std::u16string_view path) {
  if (window_ == kNoWindow) return;
  picture_ = path.empty() ? nullptr : image::loadFile(path);
  invalidateRect(window_, nullptr, false);
}

void ImageLabel::move(const Rect& rect) {
  if (window_ != kNoWindow) moveWindow(window_, rect, true);
}

void ImageLabel::paint() {
  PaintScope scope(window_);
  Rect client = getClientRect(window_);
  if (picture_)
    stretchPicture(scope.dc(), picture_.get(), client);
  else
    scope.dc().fillRect(client, gdi::kWhite);
  drawLineCentred(scope.dc(), windowTextUpTo(window_, kMaxLabelText), client, gdi::kBlack);
}

LResult ImageLabel::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<ImageLabel*>(getUserData(w));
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
