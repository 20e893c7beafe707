#include "platform/controls_scrollbar.h"

#include <algorithm>

namespace platform::controls {
namespace {
constexpr gdi::Color kTrack = gdi::rgb(232, 236, 242);
constexpr gdi::Color kThumb = gdi::rgb(150, 166, 188);
constexpr gdi::Color kThumbIdle = gdi::rgb(205, 210, 218);  // shown, nothing to scroll
constexpr gdi::Color kEdge = gdi::rgb(190, 198, 210);
}  // namespace

int clampScroll(const ScrollInfo& s, int pos) { return std::clamp(pos, 0, std::max(0, s.total - s.page)); }

// The thumb covers the shown share of the track, placed by pos. Without
// anything to scroll it fills the whole track.
Rect ScrollBar::thumb(const ScrollInfo& s) const {
  int track = bar_.height();
  if (!needed(s) || s.total <= 0) return bar_;
  int minimum = std::min(track, std::max(bar_.width(), 8));
  int length = std::max(minimum, static_cast<int>(static_cast<long long>(track) * s.page / s.total));
  int range = s.total - s.page;
  int top = bar_.top + static_cast<int>(static_cast<long long>(track - length) * clampScroll(s, s.pos) / range);
  return {bar_.left, top, bar_.right, top + length};
}

void ScrollBar::paint(gdi::Dc& dc, const ScrollInfo& s) const {
  if (bar_.empty()) return;
  dc.fillRect(bar_, kTrack);
  dc.fillRect({bar_.left, bar_.top, bar_.left + 1, bar_.bottom}, kEdge);
  Rect t = thumb(s);
  Rect inner{t.left + 2, t.top + 1, t.right - 1, t.bottom - 1};
  dc.fillRect(inner, needed(s) ? kThumb : kThumbIdle);
}

ScrollHit ScrollBar::press(Point p, const ScrollInfo& s) {
  if (!bar_.contains(p) || !needed(s)) return ScrollHit::None;
  Rect t = thumb(s);
  if (p.y < t.top) return ScrollHit::PageUp;
  if (p.y >= t.bottom) return ScrollHit::PageDown;
  dragging_ = true;
  grabOffset_ = p.y - t.top;
  return ScrollHit::Thumb;
}

// Maps the thumb's new top (pen y less the grab offset) back to a unit.
int ScrollBar::drag(Point p, const ScrollInfo& s) const {
  Rect t = thumb(s);
  int free = bar_.height() - t.height();
  if (free <= 0) return s.pos;
  int top = std::clamp(p.y - grabOffset_ - bar_.top, 0, free);
  int range = s.total - s.page;
  return clampScroll(s, (top * range + free / 2) / free);
}

}  // namespace platform::controls
