// The phonetic character set and the replacement of the phonetic span.
#include "render/PhoneticGlyphs.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/text.h"

namespace lexora {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// Checks the phonetic span replacement and the picture table behind it. pic() and kOpen build the
// expected markup, so each SpanCase compares a whole page, and the same case runs as UTF-8 and as
// UTF-16 to hold both overloads to one result. The later tests pin which code units have a
// picture, and pass RecordingHost to the registration to see the names, files and resolutions it
// hands over for each screen class.
std::string pic(int code) { return "<img src=\"fonts\\" + std::to_string(code) + ".png\" />"; }

const std::string kOpen = "<span style=\"vertical-align: middle\">";

struct SpanCase {
  const char* name;
  std::string page;
  std::string expected;
};

// Pictures are numbered by the decimal code unit: ə is U+0259, hence pic(601), and ǒ is U+01D2,
// hence pic(466).
std::vector<SpanCase> spanCases() {
  return {
      {"apostrophe stress mark: seven pictures",
       "<p><span class=\"yinbiao\">[ə'tæk]</span></p>",
       "<p>" + kOpen + pic('[') + pic(601) + pic('\'') + pic('t') + pic(230) + pic('k') + pic(']') +
           "</span></p>"},
      {"unicode stress mark dropped: six pictures",
       "<span class=\"yinbiao\">[əˈtæk]</span>",
       kOpen + pic('[') + pic(601) + pic('t') + pic(230) + pic('k') + pic(']') + "</span>"},
      {"two pronunciations: chinese dropped, semicolon becomes a blank",
       "<span class=\"yinbiao\">英 [a]; 美 [b]</span>",
       kOpen + pic(' ') + pic('[') + pic('a') + pic(']') + "&nbsp;" + pic(' ') + pic(' ') +
           pic('[') + pic('b') + pic(']') + "</span>"},
      {"capitals and digits vanish", "<span class=\"yinbiao\">A1b</span>x",
       kOpen + pic('b') + "</span>x"},
      {"pinyin tone marks", "<span class=\"yinbiao\">píng guǒ</span>",
       kOpen + pic('p') + pic(237) + pic('n') + pic('g') + pic(' ') + pic('g') + pic('u') +
           pic(466) + "</span>"},
      {"empty span still gets the new opening tag", "a<span class=\"yinbiao\"></span>b",
       "a" + kOpen + "</span>b"},
      {"only the first span", "<span class=\"yinbiao\">a</span><span class=\"yinbiao\">b</span>",
       kOpen + pic('a') + "</span><span class=\"yinbiao\">b</span>"},
      {"no span: unchanged", "<html><body>[ə]</body></html>", "<html><body>[ə]</body></html>"},
      {"tag without closing: unchanged", "<span class=\"yinbiao\">[ə]", "<span class=\"yinbiao\">[ə]"},
      {"closing only before the tag: unchanged", "</span><span class=\"yinbiao\">a",
       "</span><span class=\"yinbiao\">a"},
  };
}

TEST(PhoneticSpan, ReplacesTheFirstSpanInBothEncodings) {
  for (const SpanCase& c : spanCases()) {
    // The replacement edits its argument in place, so each encoding works on its own copy of the
    // case.
    std::string page8 = c.page;
    replacePhoneticSpan(page8);
    EXPECT_EQ(page8, c.expected) << c.name;

    std::u16string page16 = toUtf16(c.page);
    replacePhoneticSpan(page16);
    EXPECT_EQ(toUtf8(page16), c.expected) << c.name << " (UTF-16)";
  }
}

// The stray bytes around the span must come through unchanged, while the lone lead byte 0xC3
// inside it yields no picture.
TEST(PhoneticSpan, MalformedUtf8OutsideTheSpanPassesThrough) {
  std::string page = "\xff\xfe<span class=\"yinbiao\">\xc3</span>\x80";
  replacePhoneticSpan(page);
  EXPECT_EQ(page, "\xff\xfe" + kOpen + "</span>\x80");
}

TEST(PhoneticGlyphTable, HoldsExactlyTheDrawableUnits) {
  int drawable = 0;
  // The counter is wider than char16_t; a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would not end.
  for (unsigned u = 0; u <= 0xFFFF; ++u) drawable += isPhoneticGlyph(static_cast<char16_t>(u));
  EXPECT_EQ(drawable, 75);
  // These 51 units plus the letters b to y make the 75 counted above.
  for (char16_t u : std::u16string(u" '(),-.:[]azàáèéêìíòóùúüāēěīōūǎǐǒǔǖǘǚǜæðŋθɑɔəɛʃʊʌʒƾ"))
    EXPECT_TRUE(isPhoneticGlyph(u)) << static_cast<int>(u);
  for (char16_t u : std::u16string(u"AZ09;ˈˌː\"/є"))
    EXPECT_FALSE(isPhoneticGlyph(u)) << static_cast<int>(u);
}

// The three vectors grow together, so one index describes one registration.
struct RecordingHost {
  std::vector<std::u16string> names, files;
  std::vector<int> dpis;
  void registerPicture(const std::u16string& name, const std::u16string& file, int dpi) {
    names.push_back(name);
    files.push_back(file);
    dpis.push_back(dpi);
  }
};

// Either screen class registers its own set under the names the pages use.
TEST(PhoneticGlyphTable, RegistersTheScreenClassSetUnderThePageNames) {
  for (bool big : {false, true}) {
    RecordingHost host;
    registerPhoneticPictures(host, big);
    // Stops here on a wrong count, because front() and the index 1 below need filled vectors.
    ASSERT_EQ(host.names.size(), 75u);
    EXPECT_EQ(host.names.front(), u"fonts/32.png");
    EXPECT_EQ(host.names.back(), u"fonts/952.png");
    // Index 1 is the apostrophe, code 39. The screen class changes the file and the resolution,
    // but not the name.
    EXPECT_EQ(host.files[1], big ? u"fonts/big/39.png" : u"fonts/39.png");
    EXPECT_EQ(host.dpis[1], big ? 192 : 96);
  }
  EXPECT_EQ(phoneticPictureName(601), u"fonts/601.png");
}

}  // namespace
}  // namespace lexora
