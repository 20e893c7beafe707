// Fonts, text measuring and DrawText-style drawing with the real fonts.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/pixels.h"
#include "platform/image.h"

namespace {

using namespace platform;
using namespace platform::gdi;

constexpr Color kInk = rgb(37, 37, 37);

// Rows and columns that hold a pixel different from the background.
struct Ink {
  int pixels = 0;
  Rect box;  // bounding box of the ink; empty when there is none
};

Ink inkOf(const Surface& s, Color background = kWhite) {
  Ink ink;
  ink.box = {s.width(), s.height(), 0, 0};
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.pixel(x, y) != background) {
        ++ink.pixels;
        ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y), std::max(ink.box.right, x + 1),
                   std::max(ink.box.bottom, y + 1)};
      }
  if (ink.pixels == 0) ink.box = {};
  return ink;
}

// Draws text on a fresh white surface and returns the surface.
Surface draw(std::u16string_view text, Rect r, unsigned format, Font font = defaultFont(96), Size size = {200, 80}) {
  Surface s(size.width, size.height, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  dc.selectFont(font);
  dc.setTextColor(kInk);
  dc.drawText(text, r, format);
  return s;
}

int calcHeight(std::u16string_view text, int width, unsigned format, Font font = defaultFont(96)) {
  Surface s(1, 1);
  Dc dc(s, {0, 0}, s.bounds());
  dc.selectFont(font);
  Rect r{0, 0, width, 0};
  return dc.drawText(text, r, format | DT_CALCRECT);
}

TEST(Font, DefaultFontIsNinePointsAtTheDpi) {
  EXPECT_EQ(defaultFont(96).pixelSize(), 12);
  EXPECT_EQ(defaultFont(192).pixelSize(), 24);
  EXPECT_EQ(defaultFont(131).pixelSize(), 16);
  const int h96 = defaultFont(96).height(), h192 = defaultFont(192).height();
  EXPECT_GT(h96, 12);  // the character height includes ascent and descent
  EXPECT_LE(h96, 16);
  EXPECT_NEAR(h192, 2 * h96, 2);
  EXPECT_EQ(defaultFont(192).metrics().ascent + defaultFont(192).metrics().descent, h192);
}

// Chinese, descenders and accented capitals all stay inside the line box.
TEST(Font, GlyphsFitTheLineHeight) {
  for (int px : {12, 24}) {
    const Font f(px, Weight::Normal);
    Ink ink = inkOf(draw(u"词典gjÁ", {0, 10, 200, 11}, DT_SINGLELINE | DT_NOCLIP, f, {200, 80}));
    EXPECT_GE(ink.box.top, 10) << px;
    EXPECT_LE(ink.box.bottom, 10 + f.height()) << px;
  }
}

TEST(Font, SystemFontFollowsTheDeviceDpi) {
  setSystemDpi(192);
  EXPECT_EQ(systemFont(), defaultFont(192));
  Surface s(1, 1);
  EXPECT_EQ(Dc(s, {0, 0}, s.bounds()).font(), defaultFont(192));
  setSystemDpi(96);
  EXPECT_EQ(systemFont(), defaultFont(96));
}

// Chinese comes from Zen Hei (full-width advances), Latin and IPA from
// DejaVu; all of them draw.
TEST(Font, FallbackChainDrawsChineseLatinAndIpa) {
  const Font f(20, Weight::Normal);
  EXPECT_EQ(f.advance(U'词'), 20);
  EXPECT_EQ(f.advance(U'，'), 20);
  for (char32_t c : {U'a', U'ə', U'ɪ', U'ʃ', U'ˈ', U'ŋ'}) {
    EXPECT_GT(f.advance(c), 0) << static_cast<unsigned>(c);
    EXPECT_LT(f.advance(c), 20) << static_cast<unsigned>(c);
  }
  EXPECT_EQ(f.advance(U'\n'), 0);
  struct Case {
    std::u16string text;
  };
  const Case cases[] = {{u"词典"}, {u"dictionary"}, {u"ˈdɪkʃəneri"}};
  for (const Case& c : cases) {
    Ink ink = inkOf(draw(c.text, {0, 0, 200, 40}, DT_SINGLELINE, f));
    EXPECT_GT(ink.pixels, 30) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(Font, BoldIsHeavierThanRegular) {
  const Font regular(16, Weight::Normal), bold(16, Weight::Bold);
  for (std::u16string text : {u"Lexora", u"单词本"}) {
    Ink r = inkOf(draw(text, {0, 0, 200, 40}, DT_SINGLELINE, regular));
    Ink b = inkOf(draw(text, {0, 0, 200, 40}, DT_SINGLELINE, bold));
    EXPECT_GT(b.pixels, r.pixels);
  }
}

TEST(TextExtent, WidthIsTheSumOfAdvances) {
  Surface s(1, 1);
  Dc dc(s, {0, 0}, s.bounds());
  const Font& f = dc.font();
  Size e = dc.textExtent(u"ab词");
  EXPECT_EQ(e.width, f.advance(U'a') + f.advance(U'b') + f.advance(U'词'));
  EXPECT_EQ(e.height, f.height());
  EXPECT_EQ(dc.textExtent(u"").width, 0);
  EXPECT_EQ(dc.textExtent(u"\U0001F600").height, f.height());  // astral character: one glyph, no crash
}

TEST(TextExtent, UnitExtentsGrowToTheWholeWidth) {
  Surface s(1, 1);
  Dc dc(s, {0, 0}, s.bounds());
  const std::u16string text = u"a词\U0001F600b";
  std::vector<int> ext = dc.unitExtents(text);
  ASSERT_EQ(ext.size(), text.size());
  EXPECT_EQ(ext[0], dc.textExtent(u"a").width);
  EXPECT_EQ(ext[1], dc.textExtent(u"a词").width);
  EXPECT_EQ(ext[2], ext[3]);  // both halves of the pair
  EXPECT_EQ(ext.back(), dc.textExtent(text).width);
  EXPECT_TRUE(dc.unitExtents(u"").empty());
}

TEST(DrawText, TextOutDrawsOneLineAtAPoint) {
  Surface s(100, 40, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  dc.textOut({20, 5}, u"Ab");
  Ink ink = inkOf(s);
  EXPECT_GE(ink.box.left, 20);
  EXPECT_LE(ink.box.right, 20 + dc.textExtent(u"Ab").width + 1);
  EXPECT_GE(ink.box.top, 5);
  EXPECT_LE(ink.box.bottom, 5 + dc.font().height());
}

// textOut draws straight from the text, without drawText's line layout: the
// very pixels drawText gives the same single line, for blanks, tabs,
// surrogates and Chinese, opaque and translucent ink, over opaque and
// transparent pixels, inside a clip that cuts glyphs.
TEST(DrawText, TextOutDrawsAsTheSingleLineOfDrawText) {
  const std::u16string lone(1, char16_t(0xD800));
  const std::u16string texts[] = {u"Ab gy  ", u"\tx\ty", u"词典，word", u"\U0001D11E a" + lone + u"b", u""};
  const Color inks[] = {kInk, Color{200, 40, 40, 128}};
  const Color grounds[] = {kWhite, Color{0, 0, 0, 0}};
  for (const std::u16string& text : texts)
    for (Color ink : inks)
      for (Color ground : grounds) {
        Surface a(120, 30, ground), b(120, 30, ground);
        Dc da(a, {3, 2}, {10, 4, 70, 20}), db(b, {3, 2}, {10, 4, 70, 20});
        for (Dc* dc : {&da, &db}) dc->setTextColor(ink);
        da.textOut({4, 1}, text);
        Rect r{4, 1, 4, 1};
        db.drawText(text, r, DT_SINGLELINE | DT_NOCLIP);
        bool same = true;
        for (int y = 0; y < a.height(); ++y)
          for (int x = 0; x < a.width(); ++x) same = same && a.pixel(x, y) == b.pixel(x, y);
        EXPECT_TRUE(same) << text.size() << " units, ink alpha " << int(ink.a) << ", ground alpha " << int(ground.a);
      }
}

TEST(DrawText, WordWrapGivesMoreLinesInANarrowerRectangle) {
  const int lh = defaultFont(96).height();
  struct Case {
    std::u16string text;
    int width;
    int lines;
  };
  const Case cases[] = {
      {u"the quick brown fox jumps over the lazy dog", 1000, 1},
      {u"one\r\ntwo\nthree", 1000, 3},
      {u"trailing break\r\n", 1000, 1},
      {u"", 1000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(calcHeight(c.text, c.width, DT_WORDBREAK), c.lines * lh) << std::string(c.text.begin(), c.text.end());
  const std::u16string latin = u"the quick brown fox jumps over the lazy dog";
  const std::u16string chinese = u"我正在使用Lexora词典手机版，感觉不错，你也试试吧";
  for (const std::u16string& text : {latin, chinese}) {
    int wide = calcHeight(text, 160, DT_WORDBREAK), narrow = calcHeight(text, 60, DT_WORDBREAK);
    EXPECT_GT(narrow, wide);
    EXPECT_GE(wide, 2 * lh);
  }
}

TEST(DrawText, WrappedLinesBreakAtBlanksAndBetweenChineseCharacters) {
  Surface s(1, 1);
  Dc dc(s, {0, 0}, s.bounds());
  const int lh = dc.font().height();
  // "alpha beta" fits, the third word goes to the next line without its blank.
  const int fits = dc.textExtent(u"alpha beta").width;
  Rect r{0, 0, fits + 2, 0};
  EXPECT_EQ(dc.drawText(u"alpha beta gamma", r, DT_WORDBREAK | DT_CALCRECT), 2 * lh);
  EXPECT_EQ(r.width(), fits);
  // Four ideographs in a box three wide: three on the first line.
  const int cjk = dc.font().advance(U'词');
  r = {0, 0, 3 * cjk, 0};
  EXPECT_EQ(dc.drawText(u"单词词典", r, DT_WORDBREAK | DT_CALCRECT), 2 * lh);
  EXPECT_EQ(r.width(), 3 * cjk);
  // A closing comma stays with the character before it: "单" / "词，" /
  // "好好" / "好", where a plain break would give "单词" / "，好" / "好好".
  r = {0, 0, 2 * cjk, 0};
  EXPECT_EQ(dc.drawText(u"单词，好好好", r, DT_WORDBREAK | DT_CALCRECT), 4 * lh);
  // A word longer than the line is broken between letters, nothing lost.
  r = {0, 0, 30, 0};
  EXPECT_GE(dc.drawText(u"supercalifragilistic", r, DT_WORDBREAK | DT_CALCRECT), 3 * lh);
  EXPECT_LE(r.width(), 30);
}

TEST(DrawText, CalcRectHeightMatchesTheDrawnText) {
  const std::u16string text = u"正在连接服务器 and more words to wrap here";
  const Rect box{10, 5, 90, 200};
  Rect measured = box;
  Surface s(120, 240, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  dc.setTextColor(kInk);
  const int h = dc.drawText(text, measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  EXPECT_EQ(inkOf(s).pixels, 0);  // measuring draws nothing
  EXPECT_EQ(measured.bottom - measured.top, h);
  EXPECT_LE(measured.width(), box.width());
  Rect r = box;
  EXPECT_EQ(dc.drawText(text, r, DT_WORDBREAK | DT_CENTER), h);
  Ink ink = inkOf(s);
  EXPECT_LE(ink.box.bottom, box.top + h);
  EXPECT_GT(ink.box.bottom, box.top + h - dc.font().height());  // the last line has ink
  EXPECT_GE(ink.box.left, box.left);
  EXPECT_LE(ink.box.right, box.right);
}

TEST(DrawText, EndEllipsisFitsTheRectangle) {
  const std::u16string text = u"a rather long single line of text 还有中文";
  Surface m(1, 1);
  Dc dc(m, {0, 0}, m.bounds());
  Rect r{0, 0, 80, 20};
  dc.drawText(text, r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_GT(r.width(), 80);
  r = {0, 0, 80, 20};
  dc.drawText(text, r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(r.width(), 80);
  EXPECT_GT(r.width(), 60);
  // Drawn without clipping, the cut text and its dots still end inside.
  Ink ink = inkOf(draw(text, {0, 0, 80, 20}, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP));
  EXPECT_GT(ink.pixels, 0);
  EXPECT_LE(ink.box.right, 80);
  // Short text is left alone.
  r = {0, 0, 80, 20};
  dc.drawText(u"short", r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(r.width(), dc.textExtent(u"short").width);
}

TEST(DrawText, AlignmentAndVerticalCentring) {
  const Rect box{0, 0, 200, 60};
  Ink left = inkOf(draw(u"Lexora", box, DT_SINGLELINE));
  Ink centre = inkOf(draw(u"Lexora", box, DT_SINGLELINE | DT_CENTER | DT_VCENTER));
  Ink right = inkOf(draw(u"Lexora", box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM));
  EXPECT_LT(left.box.left, 3);
  EXPECT_NEAR(centre.box.left, box.right - centre.box.right, 3);
  EXPECT_NEAR(centre.box.top, box.bottom - centre.box.bottom, 4);
  EXPECT_GT(right.box.left, 150);
  EXPECT_GE(right.box.right, 196);
  EXPECT_GT(right.box.bottom, 52);
  EXPECT_LT(left.box.top, 10);
}

TEST(DrawText, ClipsToTheRectangleAndTheDc) {
  Surface s(100, 40, kWhite);
  Dc dc(s, {10, 0}, {10, 0, 60, 40});
  Rect box{0, 0, 30, 40};
  dc.drawText(u"clipped text that runs on", box, DT_SINGLELINE);
  Ink ink = inkOf(s);
  EXPECT_GT(ink.pixels, 0);
  EXPECT_GE(ink.box.left, 10);
  EXPECT_LE(ink.box.right, 40);
  Rect r{0, 0, 30, 40};
  dc.drawText(u"runs on past the rectangle", r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(inkOf(s).box.right, 40);  // past the rectangle, not past the Dc
  EXPECT_LE(inkOf(s).box.right, 60);
}

TEST(DrawText, OpaqueBackgroundFillsBehindTheText) {
  for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
    Surface s(100, 30, kWhite);
    Dc dc(s, {0, 0}, s.bounds());
    dc.setBkMode(mode);
    dc.setBkColor(rgb(255, 215, 0));
    Rect r{0, 0, 100, 30};
    dc.drawText(u"ab", r, DT_SINGLELINE);
    const int w = dc.textExtent(u"ab").width;
    EXPECT_EQ(s.pixel(w - 1, dc.font().height() - 1) == rgb(255, 215, 0), mode == BkMode::Opaque);
    EXPECT_EQ(s.pixel(w + 1, 0), kWhite);
  }
}

// With no typeface at all text draws nothing but layouts still have a line
// height; with only Zen Hei, Latin text still draws from it.
TEST(DrawText, MissingFontFilesGiveNoTextButNoFailure) {
  const std::string missing = "/nonexistent/font.ttf";
  EXPECT_EQ(useFontFiles({missing, missing, missing}), 0);
  EXPECT_EQ(inkOf(draw(u"Lexora词典", {0, 0, 200, 40}, DT_SINGLELINE)).pixels, 0);
  EXPECT_GT(defaultFont(96).height(), 0);
  EXPECT_EQ(calcHeight(u"two\nlines", 100, DT_WORDBREAK), 2 * defaultFont(96).height());
  FontFiles cjkOnly = defaultFontFiles();
  cjkOnly.latin = cjkOnly.latinBold = missing;
  EXPECT_EQ(useFontFiles(cjkOnly), 1);
  EXPECT_GT(inkOf(draw(u"Lexora", {0, 0, 200, 40}, DT_SINGLELINE)).pixels, 30);
  EXPECT_EQ(useFontFiles(defaultFontFiles()), 3);
}

// Writes a sample to the build folder for a look by eye.
TEST(DrawText, SampleRenders) {
  Surface s(240, 120, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  dc.frameRect(s.bounds(), rgb(170, 190, 209), 2);
  dc.setTextColor(kInk);
  Rect r{6, 4, 234, 30};
  dc.selectFont(Font(16, Weight::Bold));
  dc.drawText(u"dictionary  /ˈdɪkʃəneri/", r, DT_SINGLELINE | DT_VCENTER);
  dc.selectFont(defaultFont(96));
  r = {6, 30, 234, 116};
  dc.drawText(u"n. 词典，字典；辞书。我正在使用Lexora词典手机版，感觉不错，你也试试吧 with a rather long tail", r,
              DT_WORDBREAK | DT_CENTER);
  EXPECT_TRUE(image::savePng(s, LEXORA_BINARY_DIR "/gdi_text_sample.png"));
}

}  // namespace
