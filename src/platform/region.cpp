// Window regions: rectangles with optional rounded corners.
#include <algorithm>
#include <cmath>

#include "platform/gdi.h"

namespace platform::gdi {
namespace {

// Corner ellipses larger than this are cut to it, which bounds the table of
// corner rows.
constexpr int kMaxEllipse = 2 * kMaxSurfaceSide;

}  // namespace

Region Region::rect(const Rect& r) {
  Region g;
  if (!r.empty()) g.bounds_ = r;
  return g;
}

// For every row in the top half of a corner ellipse, the number of pixels
// cut from each end of the row: a pixel stays when its centre lies inside
// the ellipse. The bottom rows mirror the top ones.
Region Region::roundRect(const Rect& r, int ellipseWidth, int ellipseHeight) {
  Region g = rect(r);
  if (g.empty()) return g;
  int ew = std::clamp(ellipseWidth, 0, std::min(r.width(), kMaxEllipse));
  int eh = std::clamp(ellipseHeight, 0, std::min(r.height(), kMaxEllipse));
  if (ew < 2 || eh < 2) return g;
  const double a = ew / 2.0, b = eh / 2.0;
  for (int k = 0; k < (eh + 1) / 2; ++k) {
    double dy = b - (k + 0.5);
    int inset = 0;
    if (dy > 0) {
      double exact = a - a * std::sqrt(1.0 - (dy / b) * (dy / b));
      inset = std::max(0, static_cast<int>(std::ceil(exact - 0.5)));
    }
    if (inset == 0) break;
    g.insets_.push_back(inset);
  }
  return g;
}

bool Region::contains(Point p) const {
  Span s = rowSpan(p.y);
  return p.x >= s.left && p.x < s.right;
}

Span Region::rowSpan(int y) const {
  if (y < bounds_.top || y >= bounds_.bottom) return {};
  std::size_t k = static_cast<std::size_t>(std::min(y - bounds_.top, bounds_.bottom - 1 - y));
  int inset = k < insets_.size() ? insets_[k] : 0;
  Span s{bounds_.left + inset, bounds_.right - inset};
  return s.empty() ? Span{} : s;
}

Region Region::offset(int dx, int dy) const {
  Region g = *this;
  g.bounds_ = bounds_.offset(dx, dy);
  return g;
}

}  // namespace platform::gdi
