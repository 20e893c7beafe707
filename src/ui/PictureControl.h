// A child window that shows one picture of a list, stretched over its own
// rectangle (the wait bar's animation and edges). The pictures belong to
// whoever hands them in and must outlive the control.
#pragma once

#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

class PictureControl {
public:
  PictureControl() = default;
  ~PictureControl();
  PictureControl(const PictureControl&) = delete;
  PictureControl& operator=(const PictureControl&) = delete;

  platform::Hwnd create(platform::Hwnd parent, const platform::Rect& rect, bool visible);
  void setPictures(std::vector<const platform::gdi::Bitmap*> pictures);
  // Shows picture `index` (repaints).
  void setIndex(int index);
  void setTransparent(bool on) { transparent_ = on; }
  void setFillColor(platform::gdi::Color c) { fill_ = c; }

  int index() const { return index_; }
  platform::Hwnd window() const { return window_; }

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void paint();

  platform::Hwnd window_ = platform::kNoWindow;
  platform::WndProc previous_ = nullptr;
  std::vector<const platform::gdi::Bitmap*> pictures_;
  int index_ = 0;
  bool transparent_ = false;
  platform::gdi::Color fill_ = platform::gdi::kWhite;
};

}  // namespace lexora
