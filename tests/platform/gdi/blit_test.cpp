// Stretched pictures, per-pixel alpha and constant alpha.
#include <gtest/gtest.h>

#include "platform/gdi/pixels.h"

namespace {

using namespace platform;
using namespace platform::gdi;
using gditest::describe;
using gditest::near;

constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kGreen = rgb(0, 255, 0);
constexpr Color kBlue = rgb(0, 0, 255);
constexpr Color kGrey = rgb(128, 128, 128);

// 2 x 2: red green / blue grey.
Bitmap quad() {
  Bitmap b(2, 2);
  b.setPixel(0, 0, kRed);
  b.setPixel(1, 0, kGreen);
  b.setPixel(0, 1, kBlue);
  b.setPixel(1, 1, kGrey);
  return b;
}

TEST(StretchBlit, NearestScalesEachSourcePixelToABlock) {
  Surface s(8, 8, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  const Bitmap b = quad();
  dc.stretchBlit(b, b.bounds(), {2, 2, 6, 6});
  auto expected = [&](int x, int y) {
    if (!Rect{2, 2, 6, 6}.contains({x, y})) return kWhite;
    return b.pixel((x - 2) / 2, (y - 2) / 2);
  };
  EXPECT_EQ(gditest::firstMismatch(s, expected), "");
}

TEST(StretchBlit, PartOfTheSourceAndShrinking) {
  const Bitmap b = quad();
  Surface s(3, 1, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  dc.stretchBlit(b, {1, 1, 2, 2}, {0, 0, 1, 1});  // the grey pixel only
  EXPECT_EQ(s.pixel(0, 0), kGrey);
  Bitmap wide(8, 1, kBlue);
  wide.setPixel(0, 0, kRed);
  dc.stretchBlit(wide, wide.bounds(), {1, 0, 3, 1});  // 8 -> 2: samples at pixel centres
  EXPECT_EQ(s.pixel(1, 0), kBlue);
  EXPECT_EQ(s.pixel(2, 0), kBlue);
}

TEST(StretchBlit, ClippedByOriginAndClipWithTheRightSourcePixels) {
  Surface s(4, 4, kWhite);
  Dc dc(s, {1, 1}, {1, 1, 3, 3});
  const Bitmap b = quad();
  dc.stretchBlit(b, b.bounds(), {-1, -1, 3, 3});  // 4 x 4 picture, window moved by (1, 1)
  // Surface (1,1) is picture pixel (1,1) -> source (0,0); (2,2) -> source (1,1).
  EXPECT_EQ(s.pixel(1, 1), kRed);
  EXPECT_EQ(s.pixel(2, 1), kGreen);
  EXPECT_EQ(s.pixel(2, 2), kGrey);
  EXPECT_EQ(s.pixel(0, 0), kWhite);
  EXPECT_EQ(s.pixel(3, 3), kWhite);
}

TEST(StretchBlit, BilinearInterpolatesBetweenPixels) {
  Bitmap ramp(2, 1);
  ramp.setPixel(0, 0, kBlack);
  ramp.setPixel(1, 0, kWhite);
  Surface s(8, 1, kRed);
  Dc dc(s, {0, 0}, s.bounds());
  dc.stretchBlit(ramp, ramp.bounds(), s.bounds(), Filter::Bilinear);
  EXPECT_EQ(s.pixel(0, 0), kBlack);
  EXPECT_EQ(s.pixel(7, 0), kWhite);
  for (int x = 1; x < 8; ++x) EXPECT_GE(s.pixel(x, 0).r, s.pixel(x - 1, 0).r) << x;
  EXPECT_GT(s.pixel(4, 0).r, 60);
  EXPECT_LT(s.pixel(4, 0).r, 200);
  EXPECT_EQ(s.pixel(4, 0).g, s.pixel(4, 0).r);  // stays grey
}

// Transparent pixels must not lend their colour to opaque neighbours.
TEST(StretchBlit, BilinearDoesNotBleedTransparentColour) {
  Bitmap b(2, 1);
  b.setPixel(0, 0, kRed);
  b.setPixel(1, 0, Color{0, 255, 0, 0});
  Surface s(8, 1, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  dc.stretchBlit(b, b.bounds(), s.bounds(), Filter::Bilinear);
  for (int x = 0; x < 8; ++x) {
    Color c = s.pixel(x, 0);
    EXPECT_EQ(c.r, 255) << x << describe(c);
    EXPECT_EQ(c.g, c.b) << x << describe(c);  // red over white, never green
  }
  EXPECT_EQ(s.pixel(7, 0), kWhite);
}

// Stretches are kept for the next paint; a picture changed in place (the
// same object, other pixels) or drawn at another size is stretched anew,
// and drawing from what was kept gives the same pixels as the first time.
TEST(StretchBlit, BilinearStretchFollowsAPictureChangedInPlace) {
  Bitmap b = quad();
  Surface first(6, 6, kWhite), again(6, 6, kWhite);
  Dc(first, {0, 0}, first.bounds()).stretchBlit(b, b.bounds(), first.bounds(), Filter::Bilinear);
  Dc(again, {0, 0}, again.bounds()).stretchBlit(b, b.bounds(), again.bounds(), Filter::Bilinear);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(again.pixel(x, y), first.pixel(x, y)) << x << "," << y;
  b.setPixel(0, 0, kBlue);
  Surface changed(6, 6, kWhite);
  Dc(changed, {0, 0}, changed.bounds()).stretchBlit(b, b.bounds(), changed.bounds(), Filter::Bilinear);
  EXPECT_EQ(changed.pixel(0, 0), kBlue) << describe(changed.pixel(0, 0));
  Surface larger(8, 8, kWhite);
  Dc(larger, {0, 0}, larger.bounds()).stretchBlit(b, b.bounds(), larger.bounds(), Filter::Bilinear);
  EXPECT_EQ(larger.pixel(7, 7), kGrey);
  EXPECT_EQ(larger.pixel(0, 0), kBlue);
}

TEST(AlphaBlend, PerPixelAndConstantAlpha) {
  struct Case {
    Color source;
    int constantAlpha;
    bool useSourceAlpha;
    Color result;  // over white
  };
  const Case cases[] = {
      {kRed, 255, true, kRed},
      {Color{255, 0, 0, 0}, 255, true, kWhite},           // fully transparent pixel
      {Color{255, 0, 0, 128}, 255, true, rgb(255, 127, 127)},
      {kRed, 64, true, rgb(255, 191, 191)},                // constant alpha
      {Color{255, 0, 0, 128}, 128, true, rgb(255, 191, 191)},  // both multiply
      {Color{255, 0, 0, 0}, 128, false, rgb(255, 127, 127)},   // source alpha ignored
      {kRed, 0, true, kWhite},
      {kRed, 400, true, kRed},                             // clamped to 255
  };
  for (const Case& c : cases) {
    Bitmap b(1, 1, c.source);
    Surface s(1, 1, kWhite);
    Dc dc(s, {0, 0}, s.bounds());
    dc.alphaBlend(b, b.bounds(), s.bounds(), c.constantAlpha, c.useSourceAlpha);
    EXPECT_TRUE(near(s.pixel(0, 0), c.result)) << describe(c.source) << " constant " << c.constantAlpha << " got "
                                               << describe(s.pixel(0, 0));
  }
}

TEST(AlphaBlend, OntoATransparentSurfaceKeepsTheSourceColour) {
  Bitmap b(1, 1, Color{200, 100, 50, 128});
  Surface s(1, 1, kTransparent);
  Dc dc(s, {0, 0}, s.bounds());
  dc.drawBitmap(b, {0, 0});
  EXPECT_TRUE(near(s.pixel(0, 0), Color{200, 100, 50, 128})) << describe(s.pixel(0, 0));
}

TEST(CopyFrom, CopiesPixelsAndAlphaUnblended) {
  Bitmap b(2, 1, Color{10, 20, 30, 0});
  Surface s(3, 2, kWhite);
  Dc dc(s, {1, 0}, s.bounds());
  dc.copyFrom(b, b.bounds(), {0, 1});
  EXPECT_EQ(s.pixel(1, 1), (Color{10, 20, 30, 0}));
  EXPECT_EQ(s.pixel(2, 1), (Color{10, 20, 30, 0}));
  EXPECT_EQ(s.pixel(0, 1), kWhite);
  EXPECT_EQ(s.pixel(1, 0), kWhite);
}

TEST(StretchBlit, DegenerateInputsDrawNothing) {
  Surface s(2, 2, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  const Bitmap b = quad();
  dc.stretchBlit(Bitmap(), {0, 0, 1, 1}, s.bounds());
  dc.stretchBlit(b, {5, 5, 9, 9}, s.bounds());  // source outside the picture
  dc.stretchBlit(b, b.bounds(), {2, 2, 0, 0});  // inverted destination
  dc.stretchBlit(b, b.bounds(), {0, 0, 2000000000, 2000000000});  // huge: only the visible part is walked
  EXPECT_EQ(s.pixel(0, 0), kRed);
  EXPECT_EQ(s.pixel(1, 1), kRed);
}

}  // namespace

namespace {

// A colour over runs of every coverage value, onto opaque pixels of many
// colours and onto a half-transparent one mid-run: exactly what the
// one-pixel blends give.
TEST(CoverageBlend, ARunBlendsAsPixelByPixel) {
  for (Color ink : {rgb(37, 37, 37), rgb(31, 93, 153), rgb(255, 255, 255), rgb(0, 0, 0)}) {
    std::vector<Color> run, expected;
    std::vector<std::uint8_t> coverage;
    for (int c = 0; c < 256; ++c)
      for (int shade : {0, 91, 200, 255}) {
        Color d = rgb(static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(255 - shade),
                      static_cast<std::uint8_t>(c));
        if (c == 130 && shade == 91) d.a = 128;  // not opaque
        run.push_back(d);
        coverage.push_back(static_cast<std::uint8_t>(c));
        Color e = d;
        if (c == 255) e = ink;
        else if (c != 0 && d.a == 255) blendOntoOpaque(e, ink, static_cast<unsigned>(c));
        else if (c != 0) blendPixel(e, ink, static_cast<unsigned>(c));
        expected.push_back(e);
      }
    for (int start : {0, 3}) {  // runs that begin on and off a group of four
      std::vector<Color> got(run.begin() + start, run.end());
      blendCoverage(got.data(), coverage.data() + start, static_cast<int>(got.size()), ink);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin() + start)) << describe(ink);
    }
    // Glyph rows: short runs with every remainder after the groups of eight and four.
    for (int start = 0; start + 16 <= static_cast<int>(run.size()); start += 61)
      for (int n = 1; n <= 16; ++n) {
        std::vector<Color> got(run.begin() + start, run.begin() + start + n);
        blendCoverage(got.data(), coverage.data() + start, n, ink);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin() + start)) << describe(ink) << " " << n;
      }
  }
}

}  // namespace
