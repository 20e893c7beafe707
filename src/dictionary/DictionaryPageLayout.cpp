/*
 * Derives the page's rectangles in one pass, each from edges already placed: the top row sets
 * where the band begins, the list's share sets the view, and the view's left edge sets the toggle.
 */
#include "dictionary/DictionaryPageLayout.h"

#include <algorithm>

namespace lexora {

using platform::Rect;

DictionaryPageLayout layoutDictionaryPage(const Rect& l, const DictionaryPageMetrics& metrics, bool listShown) {
  const int u = metrics.unit;
  const int m = 2 * u / 19;
  const int buttonWidth = 15 * u / 19;
  DictionaryPageLayout out;
  out.back = {l.left + m, l.top + m, l.left + m + buttonWidth, l.top + m + u};
  out.forward = {out.back.right, out.back.top, out.back.right + buttonWidth, out.back.bottom};
  out.search = {out.forward.right + m, out.back.top, l.right - m, out.back.bottom};

  const int bandTop = out.search.bottom + m;
  const int listRight = l.left + static_cast<int>(l.width() * 0.3);
  out.list = listShown ? Rect{l.left, bandTop, listRight, l.bottom} : Rect{};
  out.view = {listShown ? listRight : l.left, bandTop, l.right, l.bottom};

  const int toggleWidth = (metrics.large ? 9 : 6) * u / 19;
  const int toggleHeight = (metrics.large ? 57 : 38) * u / 19;
  const int toggleTop = bandTop + (l.bottom - bandTop - toggleHeight) / 2;
  out.toggle = {out.view.left + 1, toggleTop, out.view.left + 1 + toggleWidth, toggleTop + toggleHeight};
  const int slop = toggleSlop(metrics.dpi);
  // At 96 dpi the slop is 4 but the tab starts 1 pixel inside the view, so the clamp leaves 1
  // pixel of reach on the left.
  out.toggleReach = {std::max(out.view.left, out.toggle.left - slop), out.toggle.top - slop, out.toggle.right + slop,
                     out.toggle.bottom + slop};

  // The strip overlaps the bottom of the view and of a shown list, which both run down to
  // l.bottom.
  out.notice = {l.left, l.bottom - (metrics.spacing + metrics.textHeight), l.right, l.bottom};
  return out;
}

// For a 6 by 38 tab, row 0 ends at 1, rows 5 to 33 at 6, and row 37 at 2.
int wedgeRowEnd(int width, int height, int y) {
  if (y < 0 || y >= height || width <= 0) return 0;
  return std::min(std::min(y, height - y), width - 1) + 1;
}

}  // namespace lexora
