// Fills, frames and lines, and how the device context clips them.
#include <gtest/gtest.h>

#include "platform/gdi/pixels.h"

namespace {

using namespace platform;
using namespace platform::gdi;
using gditest::firstMismatch;

// Draws fills, frames and lines on small surfaces through a Dc. The clipping, frame and line tests
// compare every pixel with a rule for what should be painted, so stray paint fails as surely as
// missing paint. Drawing calls take window coordinates, which the origin moves, while the clip
// given to the constructor is in surface coordinates. Rectangles leave out their right and bottom
// edges.
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kBlue = rgb(0, 0, 255);

TEST(Surface, SizesOutsideTheBoundGiveAnEmptySurface) {
  EXPECT_TRUE(Surface(0, 5).empty());
  EXPECT_TRUE(Surface(5, -1).empty());
  EXPECT_TRUE(Surface(kMaxSurfaceSide + 1, 1).empty());
  // The largest side is itself allowed; one more, as above, gives an empty surface.
  Surface s(kMaxSurfaceSide, 1, kRed);
  EXPECT_EQ(s.width(), kMaxSurfaceSide);
  EXPECT_EQ(s.pixel(kMaxSurfaceSide - 1, 0), kRed);
  EXPECT_EQ(s.pixel(kMaxSurfaceSide, 0), kTransparent);  // outside reads as transparent
}

// Window coordinates are moved by the origin; nothing lands outside the
// clip rectangle, which is in surface coordinates and cut to the surface.
TEST(DcClipping, FillHonoursOriginAndClip) {
  struct Case {
    Point origin;
    Rect clip;
    Rect fill;     // window coordinates
    Rect painted;  // surface coordinates
  };
  // In the fourth row the origin moves the fill to {2, 2, 5, 5}, and the clip then leaves only the
  // pixel at (4, 4).
  const Case cases[] = {
      {{0, 0}, {0, 0, 10, 10}, {2, 3, 5, 7}, {2, 3, 5, 7}},
      {{2, 3}, {0, 0, 10, 10}, {0, 0, 4, 2}, {2, 3, 6, 5}},
      {{2, 3}, {0, 0, 6, 8}, {-5, -5, 50, 50}, {0, 0, 6, 8}},
      {{4, 4}, {4, 4, 8, 8}, {-2, -2, 1, 1}, {4, 4, 5, 5}},
      {{0, 0}, {-20, -20, 40, 40}, {8, 8, 30, 30}, {8, 8, 10, 10}},  // clip cut to the surface
      {{0, 0}, {0, 0, 10, 10}, {5, 5, 3, 3}, {}},                    // inverted rectangle
  };
  for (const Case& c : cases) {
    Surface s(10, 10, kWhite);
    Dc dc(s, c.origin, c.clip);
    dc.fillRect(c.fill, kRed);
    EXPECT_EQ(firstMismatch(s, [&](int x, int y) { return c.painted.contains({x, y}) ? kRed : kWhite; }), "")
        << "fill " << c.fill.left << "," << c.fill.top << " origin " << c.origin.x << "," << c.origin.y;
  }
}

TEST(DcClipping, IntersectClipNarrowsInWindowCoordinates) {
  Surface s(10, 10, kWhite);
  Dc dc(s, {2, 2}, s.bounds());
  dc.intersectClip({1, 1, 3, 3});
  // The box comes back in window coordinates; with the origin at (2, 2) it is {3, 3, 5, 5} on the
  // surface, as the pixel check below expects.
  EXPECT_EQ(dc.clipBox(), (Rect{1, 1, 3, 3}));
  dc.fillRect({0, 0, 10, 10}, kRed);
  EXPECT_EQ(firstMismatch(s, [](int x, int y) { return Rect{3, 3, 5, 5}.contains({x, y}) ? kRed : kWhite; }), "");
}

TEST(DcFill, TranslucentColourBlendsOverWhatIsThere) {
  Surface s(2, 1, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  dc.fillRect({0, 0, 1, 1}, Color{255, 0, 0, 128});
  // Alpha 128 leaves 127/255 of the white, so green and blue fall to 127 while red stays 255.
  EXPECT_TRUE(gditest::near(s.pixel(0, 0), rgb(255, 127, 127))) << gditest::describe(s.pixel(0, 0));
  EXPECT_EQ(s.pixel(1, 0), kWhite);
  // A fully transparent fill changes nothing; it does not erase to transparent.
  dc.fillRect({1, 0, 2, 1}, kTransparent);
  EXPECT_EQ(s.pixel(1, 0), kWhite);
}

// The frame lies inside the rectangle, penWidth pixels thick on each edge.
TEST(DcFrame, FramesOfPenWidthClippedAtTheSurfaceEdges) {
  struct Case {
    Rect r;
    int pen;
  };
  // In the second row the left strip covers columns -1 and 0, so only column 0 shows. In the
  // fifth, strips of 2 overlap within a width of 3 and leave no hole.
  const Case cases[] = {
      {{0, 0, 8, 8}, 2}, {{-1, -1, 7, 7}, 2}, {{3, 2, 12, 12}, 2},  // cut at left/top, right/bottom
      {{1, 2, 6, 7}, 1}, {{0, 0, 3, 8}, 2},                         // too narrow: filled
      {{1, 1, 7, 7}, 0},                                            // no pen: nothing
  };
  for (const Case& c : cases) {
    Surface s(8, 8, kWhite);
    Dc dc(s, {0, 0}, s.bounds());
    dc.frameRect(c.r, kBlue, c.pen);
    auto expected = [&](int x, int y) {
      const Rect& r = c.r;
      // Edges are measured from the uncut rectangle, so a side beyond the surface is not redrawn
      // along the surface's border.
      bool onFrame = r.contains({x, y}) && (x < r.left + c.pen || x >= r.right - c.pen || y < r.top + c.pen ||
                                            y >= r.bottom - c.pen);
      return onFrame && c.pen > 0 ? kBlue : kWhite;
    };
    EXPECT_EQ(firstMismatch(s, expected), "") << "rect " << c.r.left << "," << c.r.top << " pen " << c.pen;
  }
}

TEST(DcLine, LinesLeaveOutTheirEndPoint) {
  struct Case {
    Point from, to;
    int pen;
    std::vector<Point> painted;
  };
  // Direction matters: 1 to 4 paints columns 1 to 3, but 4 to 1 paints 4 to 2. The second pixel of
  // a 2-pixel pen goes below a horizontal line, and equal ends paint nothing.
  const Case cases[] = {
      {{1, 1}, {4, 1}, 1, {{1, 1}, {2, 1}, {3, 1}}},
      {{4, 1}, {1, 1}, 1, {{4, 1}, {3, 1}, {2, 1}}},
      {{2, 0}, {2, 3}, 1, {{2, 0}, {2, 1}, {2, 2}}},
      {{0, 0}, {3, 3}, 1, {{0, 0}, {1, 1}, {2, 2}}},
      {{1, 1}, {3, 1}, 2, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {{2, 2}, {2, 2}, 1, {}},
  };
  for (const Case& c : cases) {
    Surface s(6, 6, kWhite);
    Dc dc(s, {0, 0}, s.bounds());
    dc.line(c.from, c.to, kRed, c.pen);
    auto expected = [&](int x, int y) {
      for (Point p : c.painted)
        if (p == Point{x, y}) return kRed;
      return kWhite;
    };
    EXPECT_EQ(firstMismatch(s, expected), "") << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
  }
}

TEST(DcLine, FarAwayLinesAreRefusedQuickly) {
  Surface s(4, 4, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  // Both lines would cross the surface, this one at (0, 1), yet nothing may be painted: they are
  // refused whole, not clipped. Here the horizontal distance, 4000000000, does not even fit a
  // 32-bit int.
  dc.line({-2000000000, -5}, {2000000000, 7}, kRed);
  dc.line({0, -1}, {0, 4000000}, kRed);
  EXPECT_EQ(firstMismatch(s, [](int, int) { return kWhite; }), "");
}

}  // namespace
