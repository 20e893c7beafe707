// Where the dictionary page puts its children, for both screen classes.
// Pure arithmetic on the page's client rectangle, so it can be checked
// without windows.
#pragma once

#include "platform/geometry.h"

namespace lexora {

struct DictionaryPageLayout {
  platform::Rect back, forward, search, view, list, toggle, notice;
  // Where a press counts as the toggle's: its rectangle and a few pixels
  // around it, but never over the suggestion list left of the view.
  platform::Rect toggleReach;
};

struct DictionaryPageMetrics {
  int unit = 0;        // textHeight + spacing
  int textHeight = 0;
  int spacing = 0;
  bool large = false;  // the page is wider or taller than 320 pixels
  int dpi = 96;        // the screen's dots per inch, for the toggle's reach
};

// How far beyond its rectangle a press still counts as the toggle's: 4
// pixels at 96 dpi, scaled with the screen's dpi.
inline int toggleSlop(int dpi) { return 4 * dpi / 96; }

// The rectangles for client rectangle `client`: the history buttons and the
// search box in a row along the top, the result view below (right of the
// suggestion list's 30 % when the list shows; the list's rectangle is empty
// otherwise), the list toggle as a narrow tab at the view's left edge,
// centred on the band, and the notice strip along the bottom.
DictionaryPageLayout layoutDictionaryPage(const platform::Rect& client, const DictionaryPageMetrics& m,
                                          bool listShown);

// The columns [0, right) of row y that the toggle's wedge covers: column i
// covers rows i to height - i. Empty outside the tab.
int wedgeRowEnd(int width, int height, int y);

}  // namespace lexora
