// A picture with a line of text over it, in one "STATIC" window (the title
// strip of the main window).
#pragma once

#include <memory>
#include <string_view>

#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

class ImageLabel {
public:
  ImageLabel() = default;
  ~ImageLabel();
  ImageLabel(const ImageLabel&) = delete;
  ImageLabel& operator=(const ImageLabel&) = delete;

  // A visible child of `owner`; kNoWindow on failure (later calls then do nothing).
  platform::Hwnd create(platform::Hwnd owner, const platform::Rect& rect, int id);
  // A picture that cannot be loaded leaves the label white.
  void loadPicture(std::u16string_view path);
  void move(const platform::Rect& rect);
  platform::Hwnd window() const { return window_; }
  bool hasPicture() const { return picture_ != nullptr; }

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void paint();

  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
  platform::WndProc previous_ = nullptr;
  std::unique_ptr<platform::gdi::Bitmap> picture_;
};

}  // namespace lexora
