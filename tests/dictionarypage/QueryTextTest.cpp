// The dictionary page's text rules: query trimming, the line separators of
// an offline entry, and the wordbook's split of an entry.
#include <gtest/gtest.h>

#include <string>

#include "dictionary/QueryText.h"

namespace lexora {
namespace {

TEST(QueryText, TrimsTrailingBlanksAndLeadingSpacesOnly) {
  struct Case { std::u16string in, out; };
  const Case cases[] = {
      {u"apple", u"apple"},
      {u"  apple  ", u"apple"},
      {u"apple\u00A0\u00A0 ", u"apple"},         // no-break spaces go at the end
      {u"\u00A0apple", u"\u00A0apple"},          // ... but stay at the start
      {u"ice cream ", u"ice cream"},             // inner spaces stay
      {u"    ", u""},
      {u"\u00A0 \u00A0", u""},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(trimQuery(c.in), c.out);
}

// Every separator becomes a line break, however many lines the entry has
// (long entries such as 打 or 好 have dozens); other backslashes stay.
TEST(QueryText, TurnsEverySeparatorIntoALineBreak) {
  std::u16string entry = u"[x]";
  std::u16string expected = u"[x]";
  for (int i = 1; i <= 40; ++i) {
    std::u16string line = u"l" + std::u16string(1, static_cast<char16_t>(u'A' + i));
    entry += u"\\n" + line;
    expected += u"<br/>" + line;
  }
  EXPECT_EQ(prepareEntry(entry), expected);
  EXPECT_EQ(prepareEntry(u"n. 苹果\\nn. 公司"), u"n. 苹果<br/>n. 公司");
  EXPECT_EQ(prepareEntry(u"a\\b\\nc\\nd"), u"a\\b<br/>c<br/>d");  // a stray backslash stops nothing
  EXPECT_EQ(prepareEntry(u"\\nfirst"), u"\\nfirst");  // position 0 is never looked at
  EXPECT_EQ(prepareEntry(u"a\\"), u"a\\");
  EXPECT_EQ(prepareEntry(u""), u"");
}

TEST(QueryText, SplitsAnEntryIntoPhoneticAndExplanation) {
  struct Case { std::u16string entry, phonetic, explanation; };
  const Case cases[] = {
      {u"[ə'bændən]\\nvt. 放弃\\nn. 放任", u"[ə'bændən]", u"vt. 放弃 \nn. 放任"},
      {u"[æpl]n. 苹果", u"", u"[æpl]n. 苹果"},               // no separator right after "]"
      {u"n. 苹果\\nn. 公司", u"", u"n. 苹果 \nn. 公司"},      // no phonetic
      {u"]x[\\ny", u"", u"]x[ \ny"},                          // "]" before "[" is no phonetic
      {u"[a]\\n", u"[a]", u""},
  };
  for (const Case& c : cases) {
    WordbookEntryParts parts = splitWordbookEntry(c.entry);
    EXPECT_EQ(parts.phonetic, c.phonetic);
    EXPECT_EQ(parts.explanation, c.explanation);
  }
}

}  // namespace
}  // namespace lexora
