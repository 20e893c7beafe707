// The query history: walking back and forward, adding, the align
// operations, the file layout, malformed files and long pages.
#include <gtest/gtest.h>

#include "files/FilesFixture.h"
#include "files/QueryHistory.h"
#include "platform/fs.h"

using lexora::QueryHistory;
namespace fs = platform::fs;

namespace {

// Exercises the query history as a list with the newest entry first, a position that walks it and
// a byte layout that carries it to disk. The tests fill it through add or from hand-built bytes,
// then compare words, position and serialized result. Position -1 means that no walk is under way;
// goOlder and goNewer move it, and add sets it back. The file takes ten entries at most, while
// memory holds more.
QueryHistory loaded(const std::string& bytes) {
  QueryHistory h;
  h.load(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return h;
}

std::vector<std::u16string> words(const QueryHistory& h) {
  std::vector<std::u16string> w;
  for (auto& e : h.entries()) w.push_back(e.word);
  return w;
}

// Hand-written: two entries, "ab" with page "<p>" and "c" with an empty page.
const std::string kTwoEntries(
    "\x02\0\0\0"
    "\x02\0\x03\0" "a\0b\0" "<\0p\0>\0"
    "\x01\0\x00\0" "c\0",
    24);

// The layout is a 32-bit count, then for each entry the word and page lengths as 16-bit numbers of
// UTF-16 units, followed by both texts without terminators, all little-endian. The sample has 4 +
// (4 + 4 + 6) + (4 + 2) = 24 bytes.
TEST(HistoryFile, LayoutBothWays) {
  QueryHistory h = loaded(kTwoEntries);
  ASSERT_EQ(h.entries().size(), 2u);
  EXPECT_EQ(h.entries()[0], (QueryHistory::Entry{u"ab", u"<p>"}));
  EXPECT_EQ(h.entries()[1], (QueryHistory::Entry{u"c", u""}));
  EXPECT_EQ(h.position(), -1);
  EXPECT_EQ(h.serialize(), kTwoEntries);

  QueryHistory wide;
  wide.add(u"词", u"\U0001F600");
  // The length counts units, not characters: the page is one character but a surrogate pair, D83D
  // DE00, so its length is 2 and the whole is 4 + 4 + 2 + 4 = 14 bytes.
  EXPECT_EQ(wide.serialize(), std::string("\x01\0\0\0\x01\0\x02\0\xcd\x8b\x3d\xd8\x00\xde", 14));
}

TEST(HistoryFile, MalformedFilesLoadWhatTheyCan) {
  // Builds an entry of 6 + 2 * pageUnits bytes with a one-unit word. The page cut short below
  // therefore keeps 9 of 16 bytes: the lengths, the word and 3 bytes of page.
  auto entry = [](char word, std::size_t pageUnits) {
    std::string e;
    e += '\x01';
    e += '\0';
    e += static_cast<char>(pageUnits & 0xFF);
    e += static_cast<char>(pageUnits >> 8);
    e += word;
    e += '\0';
    for (std::size_t i = 0; i < pageUnits; ++i) e += std::string("x\0", 2);
    return e;
  };
  auto count = [](int n) {
    std::string c(4, '\0');
    // The cast to unsigned lets -1 come out as four FF bytes.
    for (int i = 0; i < 4; ++i) c[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<unsigned>(n) >> (8 * i)) & 0xFF);
    return c;
  };
  std::string tenEntries = count(10);
  for (char w = 'a'; w < 'a' + 10; ++w) tenEntries += entry(w, 1);
  // 0x81 is 129, one unit above the longest word the loader takes.
  std::string longWord = std::string("\x81\0\0\0", 4) + std::string(258, 'w');  // 129 units

  // A count outside 0 to 10 loads nothing, while damage further on keeps the entries before it.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::u16string> words;
  } cases[] = {
      {"empty file", "", {}},
      {"count cut short", std::string("\x01\0", 2), {}},
      {"count zero", count(0), {}},
      {"negative count", count(-1) + entry('a', 1), {}},
      {"count above ten is ignored whole", count(11) + entry('a', 1), {}},
      {"ten entries", tenEntries, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"}},
      {"count larger than the data", count(3) + entry('a', 2), {u"a"}},
      {"lengths cut short", count(2) + entry('a', 1) + std::string("\x01", 1), {u"a"}},
      {"page cut short", count(2) + entry('a', 1) + entry('b', 5).substr(0, 9), {u"a"}},
      {"word of 129 units ends the load", count(3) + entry('a', 1) + longWord + entry('c', 1), {u"a"}},
      {"word of 128 units is fine", count(1) + std::string("\x80\0\0\0", 4) + std::string(256, 'w'),
       {std::u16string(128, u'\x7777')}},
      {"bytes after the last entry", count(1) + entry('a', 1) + "junk", {u"a"}},
      {"odd byte at the end", count(1) + entry('a', 1).substr(0, 7), {}},
  };
  for (auto& c : cases) {
    QueryHistory h = loaded(c.bytes);
    EXPECT_EQ(words(h), c.words) << c.what;
    EXPECT_EQ(h.position(), -1) << c.what;
  }
}

TEST(HistoryFile, OpenAndSaveInARealFolder) {
  apptest::TempFolder t;
  QueryHistory h;
  // Opening fails as there is no file yet, but the path is remembered: the save below is given
  // none.
  EXPECT_FALSE(h.open(t.dir() + u"hist.txt"));
  EXPECT_TRUE(h.entries().empty());
  // Eleven words, a to k, are one more than the file takes, so the oldest, a, is missing after the
  // reload.
  for (int i = 0; i < 11; ++i) h.add(std::u16string(1, static_cast<char16_t>(u'a' + i)), u"page");
  ASSERT_TRUE(h.save());
  QueryHistory back;
  ASSERT_TRUE(back.open(t.dir() + u"hist.txt"));
  // The ten newest, newest first.
  EXPECT_EQ(words(back), (std::vector<std::u16string>{u"k", u"j", u"i", u"h", u"g", u"f", u"e", u"d", u"c", u"b"}));

  QueryHistory nowhere;
  nowhere.open(t.dir() + u"missing\\hist.txt");
  nowhere.add(u"a", u"b");
  EXPECT_FALSE(nowhere.save());
}

TEST(HistoryFile, EntriesTheLoaderCannotTakeBackAreFixedOnSave) {
  QueryHistory h;
  h.add(u"older", u"<p>kept</p>");
  // Written out as it is, this word would end the load and lose "older", which lies behind it; the
  // save has to leave it out.
  h.add(std::u16string(129, u'w'), u"<p>too long a word</p>");
  std::u16string page = u"<html><body>";
  while (page.size() < 70000) page += u"<p>sentence</p>";
  // The page has grown to 12 + 4666 * 15 = 70002 units, more than a 16-bit length can express.
  h.add(u"long", page);

  QueryHistory back = loaded(h.serialize());
  ASSERT_EQ(words(back), (std::vector<std::u16string>{u"long", u"older"}));
  const std::u16string& stored = back.entries()[0].page;
  EXPECT_LE(stored.size(), QueryHistory::kMaxPageUnits);
  EXPECT_EQ(stored.substr(stored.size() - 14), u"</body></html>");
  // Before the 14 units of closing tags, the stored page must be an unchanged beginning of the
  // original.
  EXPECT_EQ(stored.substr(0, stored.size() - 14), page.substr(0, stored.size() - 14));
  EXPECT_EQ(stored[stored.size() - 15], u'>');  // cut between tags, never inside one
}

TEST(HistoryPages, ShorteningKeepsSurrogatePairsWhole) {
  std::u16string text(QueryHistory::kMaxPageUnits - 1, u'x');
  text += u"\U0001F600tail";  // the pair straddles the limit
  // The first half of the pair would still fit, the second would not, so both go and the result is
  // one unit below the limit.
  std::u16string cut = lexora::shortenPageForFile(text);
  EXPECT_EQ(cut, std::u16string(QueryHistory::kMaxPageUnits - 1, u'x'));
  EXPECT_EQ(lexora::shortenPageForFile(u"<b>short</b>"), u"<b>short</b>");
}

TEST(HistoryWalk, AddMovesAnExistingWordToTheFront) {
  QueryHistory h;
  EXPECT_EQ(h.add(u"a", u"1"), 1);
  EXPECT_EQ(h.add(u"b", u"2"), 2);
  EXPECT_EQ(h.add(u"c", u"3"), 3);
  // The answer is the number of entries, which stays 3 because the word was already there.
  EXPECT_EQ(h.add(u"a", u"new"), 3);
  EXPECT_EQ(words(h), (std::vector<std::u16string>{u"a", u"c", u"b"}));
  EXPECT_EQ(h.entries()[0].page, u"new");
  EXPECT_EQ(h.add(u"A", u"x"), 4);  // case matters
  std::u16string w, p;
  // Puts the position at 0, so that the -1 checked below is the work of add.
  h.goOlder(w, p);
  h.add(u"d", u"4");
  EXPECT_EQ(h.position(), -1);  // adding stops the walk
  // The letters e to x are all new: 20 on top of the five entries a, c, b, A and d.
  for (int i = 0; i < 20; ++i) h.add(std::u16string(1, static_cast<char16_t>(u'e' + i)), u"");
  EXPECT_EQ(h.entries().size(), 25u);  // memory is not limited, only the file
}

TEST(HistoryWalk, OlderAndNewerWithTheirLimits) {
  QueryHistory h;
  std::u16string w = u"unchanged", p;
  EXPECT_FALSE(h.canGoOlder());
  EXPECT_FALSE(h.canGoNewer());
  // -2 means there was nowhere to go, and the word passed in stays as it was.
  EXPECT_EQ(h.goOlder(w, p), -2);
  EXPECT_EQ(h.goNewer(w, p), -2);
  EXPECT_EQ(w, u"unchanged");

  h.add(u"c", u"pc");
  h.add(u"b", u"pb");
  h.add(u"a", u"pa");
  // A successful step returns the new position. A refused one keeps the place: after -2 at "c"
  // (position 2), a newer step gives 1. Going newer stops at 0 and does not return to -1.
  struct Step {
    bool older;
    int result;
    const char16_t* word;
  } steps[] = {
      {false, -2, u"unchanged"}, {true, 0, u"a"}, {true, 1, u"b"}, {true, 2, u"c"},
      {true, -2, u"c"},          {false, 1, u"b"}, {false, 0, u"a"}, {false, -2, u"a"},
  };
  for (auto& s : steps) {
    int r = s.older ? h.goOlder(w, p) : h.goNewer(w, p);
    EXPECT_EQ(r, s.result);
    EXPECT_EQ(w, s.word);
    if (r >= 0) {
      EXPECT_EQ(p, u"p" + w);
    }
  }
}

TEST(HistoryWalk, AlignBeforeOlderSkipsTheEntryOnDisplay) {
  QueryHistory h;
  h.alignBeforeOlder(u"a");  // empty: nothing
  EXPECT_EQ(h.position(), -1);
  h.add(u"b", u"pb");
  h.add(u"a", u"pa");
  h.alignBeforeOlder(u"other");
  EXPECT_EQ(h.position(), -1);
  // "a" is the newest entry and already on display, so the walk starts on it and the next older
  // step shows "b" instead of "a" again.
  h.alignBeforeOlder(u"a");
  EXPECT_EQ(h.position(), 0);
  std::u16string w, p;
  EXPECT_EQ(h.goOlder(w, p), 1);
  EXPECT_EQ(w, u"b");
  h.alignBeforeOlder(u"a");  // walking already: unchanged
  EXPECT_EQ(h.position(), 1);
}

TEST(HistoryWalk, AlignWithInputForTheBackButton) {
  QueryHistory h;
  EXPECT_EQ(h.alignWithInput(u"a"), QueryHistory::Alignment::NotSingle);
  h.add(u"a", u"pa");
  std::u16string w, p;
  h.goOlder(w, p);
  EXPECT_EQ(h.position(), 0);
  EXPECT_EQ(h.alignWithInput(u"other"), QueryHistory::Alignment::DiffersFromIt);  // back button enabled, leads to "a"
  EXPECT_EQ(h.position(), 0);
  // A match ends the walk, whereas the differing input above left it at 0.
  EXPECT_EQ(h.alignWithInput(u"a"), QueryHistory::Alignment::ShowsTheEntry);  // the box shows it: disabled
  EXPECT_EQ(h.position(), -1);
  h.add(u"b", u"pb");
  // Two entries give the same answer as none: the alignment applies to a history of exactly one.
  EXPECT_EQ(h.alignWithInput(u"b"), QueryHistory::Alignment::NotSingle);
}

}  // namespace
