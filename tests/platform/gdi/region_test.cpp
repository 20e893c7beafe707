// Rounded-rectangle regions and drawing clipped to them.
#include <gtest/gtest.h>

#include "platform/gdi/pixels.h"

namespace {

using namespace platform;
using namespace platform::gdi;

constexpr Color kGreen = rgb(0, 160, 0);

TEST(Region, RoundedCornersCutPixelsOutsideTheCornerEllipse) {
  const Region r = Region::roundRect({0, 0, 20, 10}, 7, 7);
  // The corner ellipse of 7 cuts two pixels from the first row, one from
  // the second, none from the third, at all four corners alike.
  const int cut[] = {2, 1, 0};
  for (int k = 0; k < 3; ++k) {
    for (int y : {k, 9 - k}) {
      Span s = r.rowSpan(y);
      EXPECT_EQ(s.left, cut[k]) << "row " << y;
      EXPECT_EQ(s.right, 20 - cut[k]) << "row " << y;
    }
  }
  EXPECT_FALSE(r.contains({0, 0}));
  EXPECT_FALSE(r.contains({19, 9}));
  EXPECT_TRUE(r.contains({2, 0}));
  EXPECT_TRUE(r.contains({0, 5}));
  EXPECT_FALSE(r.contains({20, 5}));  // right edge exclusive
  EXPECT_FALSE(r.contains({5, 10}));
}

TEST(Region, ShapesAndOffsets) {
  struct Case {
    Region region;
    Point inside, outside;
  };
  const Case cases[] = {
      {Region::rect({2, 2, 5, 5}), {2, 2}, {5, 2}},
      {Region::roundRect({0, 0, 53, 53}, 2, 2), {0, 0}, {53, 0}},  // a 2-pixel ellipse cuts nothing
      {Region::roundRect({0, 0, 10, 10}, 7, 7).offset(5, 5), {10, 10}, {5, 5}},
      {Region::roundRect({0, 0, 4, 4}, 400, 400), {1, 1}, {0, 0}},  // ellipse clamped to the size
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.region.contains(c.inside)) << c.inside.x << "," << c.inside.y;
    EXPECT_FALSE(c.region.contains(c.outside)) << c.outside.x << "," << c.outside.y;
  }
  EXPECT_TRUE(Region::rect({3, 3, 1, 1}).empty());
  EXPECT_TRUE(Region().rowSpan(0).empty());
}

TEST(Region, HugeRectangleAndEllipseStayCheap) {
  const Region r = Region::roundRect({0, 0, 2000000000, 2000000000}, 2000000000, 2000000000);
  EXPECT_FALSE(r.contains({0, 0}));
  EXPECT_TRUE(r.contains({1000000000, 1000000000}));
}

// A popup shape: a window at (4, 2) whose region is given in window
// coordinates leaves its corners to what lies beneath.
TEST(Region, DcDrawsOnlyInsideItsClipRegion) {
  Surface s(30, 16, kWhite);
  Dc dc(s, {4, 2}, {4, 2, 24, 12});
  const Region shape = Region::roundRect({0, 0, 20, 10}, 7, 7);
  dc.setClipRegion(shape);
  dc.fillRect({0, 0, 20, 10}, kGreen);
  auto expected = [&](int x, int y) { return shape.contains({x - 4, y - 2}) ? kGreen : kWhite; };
  EXPECT_EQ(gditest::firstMismatch(s, expected), "");
  EXPECT_EQ(s.pixel(4, 2), kWhite);   // corner
  EXPECT_EQ(s.pixel(23, 11), kWhite); // corner
  EXPECT_EQ(s.pixel(14, 7), kGreen);

  dc.clearClipRegion();
  dc.fillRect({0, 0, 20, 10}, kGreen);
  EXPECT_EQ(s.pixel(4, 2), kGreen);
}

}  // namespace
