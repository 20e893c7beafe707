// The word list's scroll indicator: a narrow child control along the list's
// right edge with a grey track and a light-blue thumb whose place and length
// show which part of the content is in view. Dragging the thumb (or tapping
// the track) posts UM_LIST_SCROLLED to the list with the new scroll offset
// in wParam; the list then scrolls and tells the indicator where it is.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

class ScrollIndicator {
public:
  static constexpr char kClassName[] = "LexoraScrollIndicator";

  ScrollIndicator() = default;
  ~ScrollIndicator();
  ScrollIndicator(const ScrollIndicator&) = delete;
  ScrollIndicator& operator=(const ScrollIndicator&) = delete;

  // Creates the control (hidden) inside `list`; UM_LIST_SCROLLED goes there.
  platform::Hwnd create(platform::Hwnd list);
  void setColors(platform::gdi::Color track, platform::gdi::Color thumb);
  // The shortest thumb, in pixels.
  void setMinThumb(int pixels) { minThumb_ = pixels; }
  // Content height, viewport height and scroll offset of the list.
  void setRange(int content, int viewport);
  void setPosition(int offset);

  platform::Hwnd window() const { return window_; }
  int position() const { return position_; }
  // The thumb's rectangle in the indicator's client coordinates.
  platform::Rect thumbRect() const;

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  void paint();
  void penDown(platform::Point p);
  void penMove(platform::Point p);
  int offsetForThumbTop(int thumbTop) const;
  int maxOffset() const;

  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd list_ = platform::kNoWindow;
  platform::gdi::Color track_ = platform::gdi::rgb(160, 160, 160);
  platform::gdi::Color thumb_ = platform::gdi::rgb(176, 224, 230);
  int minThumb_ = 4;
  int content_ = 0;
  int viewport_ = 0;
  int position_ = 0;
  bool dragging_ = false;
  int grabOffset_ = 0;  // pen y minus thumb top when the drag began
};

}  // namespace lexora
