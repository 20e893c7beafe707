// The vertical scroll bar that edit boxes and list boxes draw inside their
// own client area (right edge): geometry, painting and pen handling. It
// scrolls in whole units (lines or rows).
#pragma once

#include "platform/gdi.h"
#include "platform/geometry.h"

namespace platform::controls {

struct ScrollInfo {
  int total = 0;  // units of content
  int page = 0;   // units that fit the view
  int pos = 0;    // first unit shown, 0..total - page
};

// What a press on the bar hit.
enum class ScrollHit { None, PageUp, PageDown, Thumb };

class ScrollBar {
public:
  // The bar's rectangle in the control's client coordinates.
  void place(const Rect& bar) { bar_ = bar; }
  const Rect& rect() const { return bar_; }
  bool needed(const ScrollInfo& s) const { return s.total > s.page; }

  // Track and thumb; the thumb is at least as tall as the bar is wide.
  Rect thumb(const ScrollInfo& s) const;
  void paint(gdi::Dc& dc, const ScrollInfo& s) const;

  // A press at `p`: what it hit. A thumb press starts a drag.
  ScrollHit press(Point p, const ScrollInfo& s);
  // While dragging the thumb: the first unit for the pen at `p`.
  int drag(Point p, const ScrollInfo& s) const;
  void release() { dragging_ = false; }
  bool dragging() const { return dragging_; }

private:
  Rect bar_;
  bool dragging_ = false;
  int grabOffset_ = 0;  // pen y minus thumb top at the press
};

// pos clamped to 0..total - page.
int clampScroll(const ScrollInfo& s, int pos);

}  // namespace platform::controls
