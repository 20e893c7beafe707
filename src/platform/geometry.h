// Points and rectangles in pixels, as the handset's window system uses them:
// right and bottom are exclusive.
#pragma once

namespace platform {

// Plain values compared member by member; a rectangle is not normalised when built, so its edges
// may be inverted, and empty() counts that the same as zero width or height.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect intersect(const Rect& o) const {
    Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
           right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    // Rectangles that do not overlap leave crossed or touching edges: columns 0..10 and 20..30
    // give left 20, right 10. All such results become the zero rectangle, so their position is
    // lost.
    if (r.empty()) return {};
    return r;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
