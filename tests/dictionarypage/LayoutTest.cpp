// Where the page puts its children on both screen classes, the toggle's
// reach and its wedge.
#include <gtest/gtest.h>

#include "dictionary/DictionaryPageLayout.h"

namespace lexora {
namespace {

using platform::Rect;

TEST(DictionaryPageLayout, PlacesTheChildrenForBothScreenClasses) {
  struct Case {
    Rect client;
    DictionaryPageMetrics metrics;
    Rect back, forward, search, toggle, notice;
    int bandTop;
    Rect reach;  // where a press is the toggle's, with the list hidden
  };
  // Small: U = 14 + 5 = 19, m = 2. Big: U = 29 + 9 = 38, m = 4.
  const Case cases[] = {
      {{0, 0, 240, 240}, {19, 14, 5, false, 96},
       {2, 2, 17, 21}, {17, 2, 32, 21}, {34, 2, 238, 21}, {1, 112, 7, 150}, {0, 221, 240, 240}, 23,
       {0, 108, 11, 154}},
      {{0, 0, 480, 500}, {38, 29, 9, true, 192},
       {4, 4, 34, 42}, {34, 4, 64, 42}, {68, 4, 476, 42}, {1, 216, 19, 330}, {0, 462, 480, 500}, 46,
       {0, 208, 27, 338}},
  };
  for (const Case& c : cases) {
    DictionaryPageLayout hidden = layoutDictionaryPage(c.client, c.metrics, false);
    EXPECT_EQ(hidden.back, c.back);
    EXPECT_EQ(hidden.forward, c.forward);
    EXPECT_EQ(hidden.search, c.search);
    EXPECT_EQ(hidden.view, (Rect{0, c.bandTop, c.client.right, c.client.bottom}));
    EXPECT_TRUE(hidden.list.empty());
    EXPECT_EQ(hidden.toggle, c.toggle);
    EXPECT_EQ(hidden.notice, c.notice);
    EXPECT_EQ(hidden.toggleReach, c.reach);

    // With the list: its 30 % of the width, the view and the toggle right of it.
    DictionaryPageLayout shown = layoutDictionaryPage(c.client, c.metrics, true);
    const int split = static_cast<int>(c.client.width() * 0.3);
    EXPECT_EQ(shown.list, (Rect{0, c.bandTop, split, c.client.bottom}));
    EXPECT_EQ(shown.view, (Rect{split, c.bandTop, c.client.right, c.client.bottom}));
    EXPECT_EQ(shown.toggle, c.toggle.offset(split, 0));
    // The reach never goes left over the list.
    Rect reach = c.reach.offset(split, 0);
    reach.left = split;
    EXPECT_EQ(shown.toggleReach, reach);
  }
}

TEST(DictionaryPageLayout, WedgeColumnsCoverTheirRowsFromBothEnds) {
  const int width = 6, height = 38;
  for (int y = -1; y <= height; ++y) {
    int end = wedgeRowEnd(width, height, y);
    for (int x = 0; x < width; ++x) {
      bool covered = y >= 0 && y < height && x <= y && y <= height - x;
      EXPECT_EQ(x < end, covered) << "column " << x << " row " << y;
    }
  }
  EXPECT_EQ(wedgeRowEnd(0, 10, 5), 0);
}

}  // namespace
}  // namespace lexora
