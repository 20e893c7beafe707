/*
 * Checks conversion between UTF-8 and UTF-16 for whole strings, for reusable buffers and for
 * single code points. Malformed text is expected to come out as U+FFFD instead of failing the
 * call. The tests share no state, so their order does not matter.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

using platform::text::toUtf16;
using platform::text::toUtf8;

TEST(TextConversion, RoundTripsChineseAndAstralText) {
  const std::string s = "Lexora词典 \xF0\x9F\x98\x80 ə";
  EXPECT_EQ(toUtf8(toUtf16(s)), s);
  EXPECT_EQ(toUtf16("词"), u"词");
  EXPECT_EQ(toUtf16("\xF0\x9F\x98\x80").size(), 2u);  // surrogate pair
}

TEST(TextConversion, MalformedUtf8BecomesReplacementCharacters) {
  struct Case { std::string in; std::u16string out; };
  // A start that could still have become a valid sequence gives one U+FFFD for all its bytes;
  // otherwise every byte gets its own. E8 AF is a good start cut short, so it gives one. C0 can
  // never lead and ED A0 already fails at its second byte, so those inputs give one per byte.
  const Case cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},              // invalid lead byte
      {"\xE8\xAF", u"\uFFFD"},                 // truncated at the end
      {"\xE8\xAF" "x", u"\uFFFDx"},            // truncated before ASCII
      {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(toUtf16(c.in), c.out) << c.in;
}

TEST(TextConversion, LoneSurrogateBecomesReplacementCharacter) {
  EXPECT_EQ(toUtf8(std::u16string(1, u'\xD800') + u"a"), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(toUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

TEST(ConversionBuffer, GrowsToNeededSizePlusOneAndIsReused) {
  platform::text::Utf16Buffer buf;
  EXPECT_EQ(platform::text::utf8ToUtf16("abc", buf), 3);
  EXPECT_EQ(buf.capacity(), 5u);  // 3 units + terminator, plus one
  EXPECT_EQ(std::u16string(buf.data()), u"abc");
  const char16_t* first = buf.data();
  EXPECT_EQ(platform::text::utf8ToUtf16("xy", buf), 2);
  EXPECT_EQ(buf.data(), first);  // fits: same storage
  // Eleven units do not fit in 5, so the buffer grows to 11 + 1 + 1 = 13. The pointer kept in
  // first is not compared again, since growth may move the storage.
  EXPECT_EQ(platform::text::utf8ToUtf16("longer text", buf), 11);
  EXPECT_EQ(buf.capacity(), 13u);
  // A null source gives -1, a value no length can have.
  EXPECT_EQ(platform::text::utf8ToUtf16(nullptr, buf), -1);

  platform::text::Utf8Buffer out;
  EXPECT_EQ(platform::text::utf16ToUtf8(u"词典", out), 6);
  EXPECT_STREQ(out.data(), "词典");
}

TEST(SurrogatePairs, CodePointAtReadsPairsWholeAndLoneHalvesAsReplacement) {
  struct Case {
    std::u16string text;
    std::size_t at;
    char32_t cp;
    std::size_t units;
  } cases[] = {
      {u"a\U0001F600", 1, U'\U0001F600', 2},
      {u"\U0001F600", 1, U'\uFFFD', 1},                 // the low half on its own
      {std::u16string(1, u'\xD83D'), 0, U'\uFFFD', 1},  // a high half at the end
      {std::u16string(u"\xD83D" "a"), 0, U'\uFFFD', 1},
      {u"词", 0, U'词', 1},
  };
  for (const Case& c : cases) {
    // Starts at 0, which no case expects, so a call that left it unwritten would fail.
    std::size_t units = 0;
    EXPECT_EQ(platform::text::codePointAt(c.text, c.at, units), c.cp) << c.at;
    EXPECT_EQ(units, c.units);
  }
  std::u16string out;
  platform::text::appendUtf16(out, U'\U0001F600');
  platform::text::appendUtf16(out, U'词');
  EXPECT_EQ(out, u"\U0001F600词");
}
