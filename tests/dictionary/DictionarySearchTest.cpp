// Direction detection, the index and block searches, suggestions with their
// one-further-block rule and contains filter, and exact lookups.
#include <gtest/gtest.h>

#include "DictionaryBytes.h"
#include "dictionary/BlockSearch.h"
#include "dictionary/DictionaryFile.h"
#include "platform/text.h"

namespace lexora {
namespace {

using test::buildFile;
using test::Language;
using test::writeTemp;

// Three words a block, so that small prefixes cross block boundaries.
Language english() {
  return {{{"a", "e1"}, {"able", "e2"}, {"about", "e3"},
           {"ache", "e4"}, {"Apple", "e5"}, {"apply", "e6"},
           {"april", "e7"}, {"bake", "e8"}, {"cable", "e9"},
           {"zebra", "e10"}, {"zero", "e11"}, {"zoo", "e12"}},
          3};
}
Language chinese() {
  return {{{"一", "[yī]\\none"}, {"一丁", "[yī dīng]"}, {"中国", "[zhōng guó]\\nChina"},
           {"中文", "[zhōng wén]"}, {"你好", "[nǐ hǎo]\\nhello"}, {"\u9FFF", "[x]"}},
          3};
}

class DictionarySearch : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(file.open(writeTemp("search.lxd", buildFile(english(), chinese(), 18).bytes))); }

  std::vector<std::u16string> suggest(std::u16string query, bool* ok = nullptr) {
    std::vector<std::u16string> list;
    Direction d = detectDirection(query);
    bool result = file.suggest(query, d, list);
    if (ok) *ok = result;
    return list;
  }

  DictionaryFile file;
};

TEST(DetectDirection, FirstCharacterDecides) {
  struct Case { std::u16string query; Direction d; std::u16string lowered; };
  const Case cases[] = {
      {u"", DIRECTION_NONE, u""},
      {u"Apple", DIRECTION_ENGLISH, u"apple"},
      {u"zOO Ü", DIRECTION_ENGLISH, u"zoo Ü"},  // only A-Z change
      {u"3-D", DIRECTION_NONE, u"3-d"},
      {u"-able", DIRECTION_NONE, u"-able"},
      {u"éclair", DIRECTION_NONE, u"éclair"},
      {u" a", DIRECTION_NONE, u" a"},
      {u"\u4E00", DIRECTION_CHINESE, u"\u4E00"},
      {u"\u9FFF", DIRECTION_CHINESE, u"\u9FFF"},
      {u"\u3400", DIRECTION_NONE, u"\u3400"},
      {u"\uFF21B", DIRECTION_NONE, u"\uFF21b"},  // full-width A
  };
  for (const auto& c : cases) {
    std::u16string q = c.query;
    EXPECT_EQ(detectDirection(q), c.d);
    EXPECT_EQ(q, c.lowered);
  }
}

TEST(WordOrder, FileWordsAreLowerCasedInFull) {
  EXPECT_EQ(compareWord(u"apple", u"APPLE"), 0);
  EXPECT_EQ(compareWord(u"éa", u"Éa"), 0);
  EXPECT_EQ(compareWord(u"straße", u"STRASSE"), 1);  // no expansion: ß > s
  EXPECT_LT(compareWord(u"app", u"apple"), 0);
  EXPECT_GT(compareWord(u"apples", u"Apple"), 0);
  EXPECT_EQ(compareWord(u"ωδή", u"ΩΔΉ"), 0);
  EXPECT_EQ(compareWord(u"москва", u"МОСКВА"), 0);
  EXPECT_EQ(lowerUnit(u'İ'), u'i');
  EXPECT_EQ(lowerUnit(u'ı'), u'ı');
  EXPECT_EQ(lowerUnit(u'Ǎ'), u'ǎ');
  EXPECT_EQ(lowerUnit(u'×'), u'×');
  EXPECT_EQ(lowerUnit(0xFF21), 0xFF41);
}

// The searches compare the query with the file's UTF-8 bytes where they
// lie, after a first look at a key of four units: both must order exactly
// as the decoded, lower-cased words do, for every unit of the basic plane,
// surrogate pairs and ill-formed bytes (which read as U+FFFD).
TEST(WordOrder, BytesAndKeysOrderAsDecodedWords) {
  std::vector<std::string> words = {"", "a", "ab", "abc", "abcd", "abcde", "Ab", "ABCD", "\xff", "a\xc3", "\xe4\xb8",
                                    "\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x80z"};
  for (char32_t c = 0x20; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string w = "a";
    platform::text::appendUtf8(w, c);
    words.push_back(w);
  }
  const std::u16string queries[] = {u"", u"a", u"ab", u"abcd", u"abcde", u"a\u00e9", u"a\u0430", u"a\uff41",
                                    u"a\u4e2d", u"a\uffff", u"a\ufffd", u"\xd83d\xde00", u"a\u24d0"};
  auto sign = [](int r) { return (r > 0) - (r < 0); };
  for (const std::string& w : words) {
    const std::u16string decoded = platform::text::toUtf16(w);
    for (const std::u16string& q : queries) {
      const int expected = sign(compareWord(q, decoded));
      ASSERT_EQ(sign(compareWordUtf8(q, w)), expected) << w;
      std::uint64_t kq = leadingKey(q), kw = leadingKeyUtf8(w);
      if (kq != kw) {
        ASSERT_EQ(kq < kw ? -1 : 1, expected) << w;
      }
    }
  }
}

TEST(BlockSearchTest, FindsTheLastRecordNotGreaterThanTheQuery) {
  std::vector<IndexRecord> index;
  for (const char16_t* w : {u"b", u"d", u"f", u"h", u"j"}) index.push_back({w, 0, 0});
  struct Case { std::u16string q; int block; };
  const Case cases[] = {{u"a", -1}, {u"b", 0}, {u"c", 0}, {u"d", 1}, {u"e", 1}, {u"g", 2},
                        {u"h", 3}, {u"i", 3}, {u"j", 4}, {u"zzz", 4}};
  for (const auto& c : cases) EXPECT_EQ(findBlock(index, c.q), c.block) << std::string(c.q.begin(), c.q.end());
  EXPECT_EQ(findBlock({}, u"a"), -1);
}

TEST(BlockSearchTest, MissGivesThePositionOfTheFirstGreaterHeadword) {
  std::vector<BlockRecord> block;
  for (const char16_t* w : {u"b", u"D", u"f", u"h"}) block.push_back({w, 0, 0});
  struct Case { std::u16string q; int found, start; };
  const Case cases[] = {{u"a", -1, 0}, {u"b", 0, 0}, {u"c", -1, 1}, {u"d", 1, 0},
                        {u"e", -1, 2}, {u"g", -1, 3}, {u"h", 3, 0}, {u"i", -1, 4}};
  for (const auto& c : cases) {
    int start = 0;
    EXPECT_EQ(searchBlock(block, c.q, &start), c.found);
    if (c.found < 0) {
      EXPECT_EQ(start, c.start) << std::string(c.q.begin(), c.q.end());
    }
  }
  EXPECT_EQ(searchBlock({}, u"a"), -1);
}

TEST_F(DictionarySearch, QueryCaseDoesNotMatterAndStoredCaseIsKept) {
  auto upper = suggest(u"Apple");
  auto lower = suggest(u"apple");
  EXPECT_EQ(upper, lower);
  ASSERT_FALSE(lower.empty());
  EXPECT_EQ(lower[0], u"Apple");
}

TEST_F(DictionarySearch, SuggestionsCrossOneBlockBoundaryAndFilterByContains) {
  using L = std::vector<std::u16string>;
  struct Case { std::u16string q; L list; };
  const Case cases[] = {
      {u"ap", {u"Apple", u"apply", u"april"}},      // starts in block 2, continues in block 3
      {u"a", {u"a", u"able", u"about", u"ache", u"Apple", u"apply"}},  // only one further block
      {u"apple", {u"Apple"}},                        // a headword heads the list
      {u"appl", {u"Apple", u"apply"}},               // starts at the first greater headword
      {u"ble", {u"cable"}},                          // the query inside a word keeps it
      {u"zo", {u"zoo"}},                             // end of the alphabet: the partial list
      {u"zz", {}},
      {u"中", {u"中国", u"中文"}},
      {u"\u9FFF", {u"\u9FFF"}},
      {u"一", {u"一", u"一丁"}},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(suggest(c.q, &ok), c.list);
    EXPECT_TRUE(ok);
  }
}

TEST_F(DictionarySearch, QueriesWithoutDirectionGetNothing) {
  for (std::u16string q : {u"3d", u"-able", u"éclair", u"\uFF41"}) {
    std::vector<std::u16string> list;
    EXPECT_FALSE(file.suggest(q, detectDirection(q), list));
    EXPECT_TRUE(list.empty());
    std::u16string entry;
    EXPECT_FALSE(file.exactLookup(q, entry));
  }
}

TEST_F(DictionarySearch, EntryOfSuggestionFollowsTheFilteredList) {
  auto list = suggest(u"ble");
  ASSERT_EQ(list.size(), 1u);
  std::u16string entry, word;
  ASSERT_TRUE(file.entryOfSuggestion(0, DIRECTION_ENGLISH, entry, &word));
  EXPECT_EQ(word, u"cable");
  EXPECT_EQ(entry, u"e9");
  EXPECT_FALSE(file.entryOfSuggestion(1, DIRECTION_ENGLISH, entry));
  EXPECT_FALSE(file.entryOfSuggestion(-1, DIRECTION_ENGLISH, entry));
  EXPECT_FALSE(file.entryOfSuggestion(0, DIRECTION_NONE, entry));
  EXPECT_FALSE(file.entryOfSuggestion(0, static_cast<Direction>(2), entry));
}

TEST_F(DictionarySearch, ExactLookupFindsOnlyWholeHeadwords) {
  struct Case { std::u16string q; bool found; std::u16string entry; };
  const Case cases[] = {{u"APPLE", true, u"e5"}, {u"appl", false, u""}, {u"zoo", true, u"e12"},
                        {u"a", true, u"e1"}, {u"zooo", false, u""}, {u"中文", true, u"[zhōng wén]"},
                        {u"中", false, u""}};
  for (const auto& c : cases) {
    std::u16string entry;
    EXPECT_EQ(file.exactLookup(c.q, entry), c.found);
    EXPECT_EQ(entry, c.entry);
  }
}

TEST(DictionarySuggestLimit, AtMostTwentyWordsFromAtMostTwoBlocks) {
  Language en;
  en.perBlock = 12;
  en.words.push_back({"w", "entry w"});
  for (int i = 0; i < 39; ++i) {
    char w[8];
    std::snprintf(w, sizeof w, "w%02d", i);
    en.words.push_back({w, std::string("entry ") + w});
  }
  DictionaryFile file;
  ASSERT_TRUE(file.open(writeTemp("limit.lxd", buildFile(en, {}, 40).bytes)));
  // Blocks: w w00-w10, w11-w22, w23-w34, w35-w38.
  std::vector<std::u16string> list;
  ASSERT_TRUE(file.suggest(u"w", DIRECTION_ENGLISH, list));
  EXPECT_EQ(list.size(), 20u);
  EXPECT_EQ(list.back(), u"w18");
  ASSERT_TRUE(file.suggest(u"w0", DIRECTION_ENGLISH, list));
  EXPECT_EQ(file.suggestionRecords().size(), 10u);  // w00-w09 of the 20 gathered
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.back(), u"w09");
  ASSERT_TRUE(file.suggest(u"w2", DIRECTION_ENGLISH, list));
  EXPECT_EQ(list.size(), 10u);  // w20-w34 gathered over blocks 1 and 2
  ASSERT_TRUE(file.suggest(u"w1", DIRECTION_ENGLISH, list));
  EXPECT_EQ(list.size(), 10u);  // w10-w22 gathered: only two blocks are read
  std::u16string entry;
  ASSERT_TRUE(file.entryOfSuggestion(9, DIRECTION_ENGLISH, entry));
  EXPECT_EQ(entry, u"entry w19");
  // A query below the first headword of the index finds no block at all.
  EXPECT_FALSE(file.suggest(u"v", DIRECTION_ENGLISH, list));
}

// The contains filter on words short and long (over 16 bytes), with
// capitals, with bytes other than ASCII, and queries longer than a word or
// holding such a unit: the list is exactly the gathered words whose
// lower-cased form holds the query.
TEST(DictionarySuggestFilter, KeepsExactlyTheWordsThatContainTheQuery) {
  const std::vector<std::string> words = {
      "a", "b", "bcab", "bcdefghijklmnoab", "bcdefghijklmnopab", "bcdefghijklmnopqrsTUV", "bXabY",
      "cab", "cafe", "cafes", "caf\xc3\xa9", "Pab", "pabx", "xAB", "xyzzyxyzzyxyzzyab"};
  Language en;
  en.perBlock = 40;
  for (const std::string& w : words) en.words.push_back({w, "entry"});
  DictionaryFile file;
  ASSERT_TRUE(file.open(writeTemp("filter.lxd", buildFile(en, {}, 20).bytes)));
  for (std::u16string q : {u"a", u"ab", u"b", u"bx", u"xab", u"p", u"pab", u"caf\u00e9", u"cafe",
                           u"bcdefghijklmnoab", u"bcdefghijklmnopab",
                           u"bcdefghijklmnopabc", u"tuv", u"zz"}) {
    std::vector<std::u16string> expected;
    for (const std::string& w : words) {
      std::u16string units = platform::text::toUtf16(w);
      if (compareWord(q, units) <= 0 && lowerWord(units).find(q) != std::u16string::npos) expected.push_back(units);
    }
    std::vector<std::u16string> list;
    file.suggest(q, DIRECTION_ENGLISH, list);
    EXPECT_EQ(list, expected) << platform::text::toUtf8(q);
  }
}

}  // namespace
}  // namespace lexora
