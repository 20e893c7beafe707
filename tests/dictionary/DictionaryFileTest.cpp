// The reader on hand-made files: header numbers, index and block records,
// entry texts with the phonetic letter code, and broken files of every kind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "DictionaryBytes.h"
#include "dictionary/DictionaryFile.h"
#include "platform/text.h"

namespace lexora {
namespace {

using platform::text::toUtf16;
using test::buildFile;
using test::hex;
using test::Language;
using test::Layout;
using test::writeTemp;

// With two records to a block, "a" and "hello" share the first block and "world" stands alone in
// the second; the fault cases below rely on this split. The "\\n" in an entry is a backslash and
// an n, two characters, not a line feed.
Language english() {
  return {{{"a", "/E/\\nart. 一"}, {"hello", "/hElOu/\\nint. 你好"}, {"world", "n. 世界"}}, 2};
}
// 世 (U+4E16) sorts before 你 (U+4F60).
Language chinese() { return {{{"世界", "[shì jiè]\\nworld"}, {"你好", "[nǐ hǎo]\\nhello"}}, 2}; }

// A single character outside the hexadecimal digits makes the whole field -1, which no valid field
// can yield.
TEST(HexField, BothLetterCasesDecodeAlike) {
  EXPECT_EQ(decodeHexField("00FF1a", 6), 0xFF1A);
  EXPECT_EQ(decodeHexField("00ff1A", 6), 0xFF1A);
  EXPECT_EQ(decodeHexField("ff", 2), 255);
  EXPECT_EQ(decodeHexField("0g", 2), -1);
  EXPECT_EQ(decodeHexField("ffffff", 6), 16777215);
}

TEST(DictionaryHeader, HeadwordCountDecidesTheLargeEdition) {
  // The two counts lie on either side of the limit, so an off-by-one in the comparison fails one
  // of them.
  for (long count : {99999L, 100000L}) {
    DictionaryFile f;
    ASSERT_TRUE(f.open(writeTemp("count.lxd", buildFile(english(), chinese(), count).bytes)));
    EXPECT_EQ(f.header(HEADER_HEADWORDS), count);
    EXPECT_EQ(f.isLarge(), count >= 100000);
    // LargeDictionary lives outside the object and has to follow the file opened last, here first
    // false and then true.
    EXPECT_EQ(LargeDictionary, count >= 100000);
  }
}

// The index holds one record per block, named after the block's first word: three English words in
// blocks of two give "a" and "world", two Chinese words give one record.
TEST(DictionaryHeader, LoadsBothIndexesWithTheirPlaces) {
  Layout l = buildFile(english(), chinese(), 5);
  DictionaryFile f;
  ASSERT_TRUE(f.open(writeTemp("places.lxd", l.bytes)));
  EXPECT_EQ(f.header(HEADER_EN_INDEX_OFFSET), 150);
  EXPECT_EQ(f.header(HEADER_ZH_ENTRY_BASE), l.zhEntriesAt);
  ASSERT_EQ(f.index(DIRECTION_ENGLISH).size(), 2u);
  EXPECT_EQ(f.index(DIRECTION_ENGLISH)[1].word, u"world");
  ASSERT_EQ(f.index(DIRECTION_CHINESE).size(), 1u);
  EXPECT_EQ(f.index(DIRECTION_CHINESE)[0].word, u"世界");
  EXPECT_TRUE(f.indexComplete(DIRECTION_ENGLISH));
  EXPECT_TRUE(f.indexComplete(DIRECTION_CHINESE));
}

// Lengths and offsets count UTF-8 bytes, not characters. The first Chinese entry takes 18 bytes,
// so the second record carries offset 000012, counted from the start of the Chinese entry area.
TEST(DictionaryBlock, MultibyteWordsDecodeAndTheNextRecordFollows) {
  DictionaryFile f;
  ASSERT_TRUE(f.open(writeTemp("block.lxd", buildFile(english(), chinese(), 5).bytes)));
  const IndexRecord r = f.index(DIRECTION_CHINESE)[0];
  ASSERT_TRUE(f.readChineseBlock(r.offset, r.length));
  ASSERT_EQ(f.block(DIRECTION_CHINESE).size(), 2u);
  EXPECT_EQ(f.block(DIRECTION_CHINESE)[0].word, u"世界");
  EXPECT_EQ(f.block(DIRECTION_CHINESE)[1].word, u"你好");
  std::u16string entry;
  const BlockRecord& second = f.block(DIRECTION_CHINESE)[1];
  ASSERT_TRUE(f.readChineseEntry(second.offset, second.length, entry));
  EXPECT_EQ(entry, u"[nǐ hǎo]\\nhello");
}

// An empty block is a successful read, unlike a read on a closed file, which returns false.
TEST(DictionaryBlock, ZeroLengthGivesAnEmptyList) {
  DictionaryFile f;
  ASSERT_TRUE(f.open(writeTemp("empty-block.lxd", buildFile(english(), chinese(), 5).bytes)));
  EXPECT_TRUE(f.readEnglishBlock(0, 0));
  EXPECT_TRUE(f.block(DIRECTION_ENGLISH).empty());
}

TEST(DictionaryEntry, LongestEntryOf255Bytes) {
  // 3 + 252 = 255 bytes, the most that the two-digit length field can hold.
  std::string text = "n. " + std::string(252, 'x');
  Language en{{{"long", text}}, 1};
  Layout l = buildFile(en, {}, 1);
  // Makes sure the fixture really wrote the length as ff before the reader is judged by it.
  ASSERT_NE(l.bytes.find("ff|long;"), std::string::npos);
  DictionaryFile f;
  ASSERT_TRUE(f.open(writeTemp("long.lxd", l.bytes)));
  std::u16string entry;
  ASSERT_TRUE(f.exactLookup(u"long", entry));
  EXPECT_EQ(entry, toUtf16(text));
}

TEST(PhoneticCode, TurnsTheCodeBetweenSlashesIntoSymbols) {
  struct Case { std::u16string in, out; };
  // The first slash becomes "[" and the second "]"; letters are mapped only when both exist, so a
  // lone slash changes just itself. Text after the second slash stays, as "A/B" shows. E and Y
  // both give ə, so the mapping cannot be reversed. In the last case the "." at position 1 and the
  // E before the first slash are mapped too, while the B after the second is not.
  const Case cases[] = {
      {u"/hElOu/\\nint. hi", u"[həlɔu]\\nint. hi"},
      {u"n. no slashes At All", u"n. no slashes At All"},
      {u"/only one slash AB", u"[only one slash AB"},
      {u"/.`ABEFGJNORTXYZ/\\nx", u"[,'æɑəʃʒʊŋɔʌðєəθ]\\nx"},
      {u"/ipsz/\\nA/B", u"[ipsz]\\nA/B"},
      {u"//\\nE", u"[]\\nE"},
      {u"n. E/A/B", u"n, ə[æ]B"},  // positions from 1 on are mapped, wherever "[" is
  };
  for (const auto& c : cases) {
    std::u16string s = c.in;
    applyPhoneticCode(s);
    EXPECT_EQ(s, c.out);
  }
}

TEST(DictionaryEntry, EnglishEntriesApplyTheCodeChineseOnesDoNot) {
  Language zh{{{"你好", "/hE/AB"}}, 2};
  DictionaryFile f;
  ASSERT_TRUE(f.open(writeTemp("code.lxd", buildFile(english(), zh, 4).bytes)));
  std::u16string entry;
  // The capital H also checks that an English lookup ignores letter case, as the headword is
  // stored as "hello".
  ASSERT_TRUE(f.exactLookup(u"Hello", entry));
  EXPECT_EQ(entry, u"[həlɔu]\\nint. 你好");
  // The Chinese entry holds slashes and code letters on purpose: it must come back with none of
  // them changed.
  ASSERT_TRUE(f.exactLookup(u"你好", entry));
  EXPECT_EQ(entry, u"/hE/AB");
}

// After a failed open each kind of lookup has to return false by itself, without the caller asking
// isOpen() first.
TEST(DictionaryOpen, MissingFileLeavesItClosed) {
  DictionaryFile f;
  EXPECT_FALSE(f.open("/nonexistent/lexora/lxdict.lxd"));
  EXPECT_FALSE(f.isOpen());
  std::u16string entry;
  std::vector<std::u16string> list;
  EXPECT_FALSE(f.exactLookup(u"hello", entry));
  EXPECT_FALSE(f.suggest(u"hello", DIRECTION_ENGLISH, list));
  EXPECT_FALSE(f.entryOfSuggestion(0, DIRECTION_ENGLISH, entry));
  EXPECT_FALSE(f.readEnglishEntry(0, 1, entry));
  EXPECT_FALSE(f.readChineseBlock(0, 1));
}

// A FIFO (or any other file that is no regular file) in place of the
// dictionary is refused at once. Were open() to wait for a writer, the
// watchdog gives it one after a while so that the test ends, and fails.
TEST(DictionaryOpen, FifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
  // The small file is written only to learn the temporary folder's path.
  const std::filesystem::path folder = std::filesystem::path(writeTemp("fifo-holder", "")).parent_path();
  const std::string path = folder / "lxdict.lxd";
  // mkfifo fails when the name already exists, so a leftover is removed first.
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::mutex m;
  std::condition_variable cv;
  bool returned = false, hadToWrite = false;
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    // The predicate covers a notification sent before the wait began as well as spurious wake-ups;
    // true means that open() came back in time.
    if (cv.wait_for(lock, std::chrono::seconds(10), [&] { return returned; })) return;
    hadToWrite = true;
    // Opening a FIFO for writing blocks until a reader has it open, so the mutex is released
    // first; the main thread needs it to set `returned`.
    lock.unlock();
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  });
  DictionaryFile f;
  bool opened = f.open(path);
  {
    std::lock_guard lock(m);
    returned = true;
  }
  cv.notify_one();
  // Joining before the checks lets hadToWrite be read without the lock.
  watchdog.join();
  EXPECT_FALSE(opened);
  EXPECT_FALSE(f.isOpen());
  EXPECT_FALSE(hadToWrite) << "open() waited for a writer on the FIFO";
  std::u16string entry;
  EXPECT_FALSE(f.exactLookup(u"hello", entry));
  EXPECT_FALSE(DictionaryFile().open(folder.string())) << "a folder";
}

// The file shrinking under an open dictionary (another program truncating
// it) fails the lookups that reach past its new end; it never ends the
// process.
TEST(DictionaryCorruptFile, FileTruncatedWhileOpenFailsCleanly) {
  Language en;
  en.perBlock = 8;
  // Zero-padded numbers keep the headwords in order as text. Each word takes 16 bytes in its block
  // and 15 in the entry area, and each of the 500 index records takes 20, about 134000 bytes in
  // all.
  for (int i = 0; i < 4000; ++i) {
    char w[16];
    std::snprintf(w, sizeof w, "w%05d", i);
    en.words.push_back({w, std::string("entry of ") + w});
  }
  const Layout l = buildFile(en, chinese(), 4000);
  ASSERT_GT(l.bytes.size(), 100000u);
  std::string path = writeTemp("shrinks.lxd", l.bytes);
  DictionaryFile f;
  ASSERT_TRUE(f.open(path));
  std::u16string entry;
  // Proves that the last word is found while the file is whole, so its later failure comes from
  // the truncation. It also leaves text in `entry`.
  ASSERT_TRUE(f.exactLookup(u"w03999", entry));
  // Only the 150-byte header remains; all blocks and entries now lie past the end.
  std::filesystem::resize_file(path, 150);
  std::vector<std::u16string> list;
  for (const char16_t* q : {u"w00001", u"w02000", u"w03999", u"你好"}) {
    EXPECT_FALSE(f.exactLookup(q, entry)) << std::string(q, q + 6);
    // A failed lookup must clear the result, or the text of the earlier success would still be
    // here.
    EXPECT_TRUE(entry.empty());
    std::u16string query = q;
    f.suggest(query, detectDirection(query), list);
    EXPECT_TRUE(list.empty());
  }
}

// Each case breaks one thing in a good file and says which lookups must
// still work and which must fail.
TEST(DictionaryCorruptFile, EveryFaultEndsInACleanFailure) {
  const Layout good = buildFile(english(), chinese(), 5);
  // Overwrites bytes without changing the file's length, so the other offsets stay right and only
  // the chosen field is wrong.
  auto patch = [&](long at, const std::string& with) {
    std::string b = good.bytes;
    b.replace(at, with.size(), with);
    return b;
  };
  // The English index is 34 bytes: 15 for the record of "a" and 19 for that of "world".
  auto enIndexLen = good.zhIndexAt - good.enIndexAt;
  std::string noCommas = good.bytes;
  for (long i = good.enIndexAt; i < good.zhIndexAt; ++i) if (noCommas[i] == ',') noCommas[i] = '.';
  std::string noSemicolons = good.bytes;
  for (long i = good.enBlocksAt; i < good.zhBlocksAt; ++i) if (noSemicolons[i] == ';') noSemicolons[i] = '.';
  // When `opens` is false the three lookups still run and are expected to fail.
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    bool helloFound, worldFound, nihaoFound;
  };
  // Header fields are six digits each: the English index length is at 6, the Chinese index offset
  // at 12, the English entry base at 30. In the first index record the block offset follows "a,"
  // at 2 and the length is at 8, so damage to their values loses "hello" but not "world", which
  // has its own block. Cutting the index length from 34 to 31 ends inside the record of "world"
  // and loses only that word.
  const Case cases[] = {
      {"good", good.bytes, true, true, true, true},
      {"truncated header", good.bytes.substr(0, 149), false, false, false, false},
      {"header not hexadecimal", patch(8, "zz"), false, false, false, false},
      {"english index length past the end", patch(6, "fff000"), true, false, false, true},
      {"chinese index offset past the end", patch(12, "ffff00"), true, true, true, false},
      {"block offset past the end", patch(good.enIndexAt + 2, "fff000"), true, false, true, true},
      {"block length past the end", patch(good.enIndexAt + 8, "fff000"), true, false, true, true},
      {"index record digits not hexadecimal", patch(good.enIndexAt + 2, "xyz"), true, false, false, true},
      {"index separators missing", noCommas, true, false, false, true},
      {"block separators missing", noSemicolons, true, false, false, true},
      {"entry area base past the end", patch(30, "fff000"), true, false, false, true},
      {"entry past the end (file truncated)", good.bytes.substr(0, good.bytes.size() - 12), true, true, true, false},
      {"header only", good.bytes.substr(0, 150), true, false, false, false},
      {"index length cuts a record", patch(6, hex(enIndexLen - 3, 6)), true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryFile f;
    EXPECT_EQ(f.open(writeTemp("corrupt.lxd", c.bytes)), c.opens);
    std::u16string entry;
    EXPECT_EQ(f.exactLookup(u"hello", entry), c.helloFound);
    EXPECT_EQ(f.exactLookup(u"world", entry), c.worldFound);
    EXPECT_EQ(f.exactLookup(u"你好", entry), c.nihaoFound);
    if (!c.nihaoFound) {
      // The lookup of "world" may have just filled `entry`, so this also checks that a failure
      // clears it.
      EXPECT_TRUE(entry.empty());
    }
    std::vector<std::u16string> list;
    f.suggest(u"h", DIRECTION_ENGLISH, list);
    // The English side has three headwords, so a damaged file must not produce more suggestions
    // than that.
    EXPECT_LE(list.size(), 3u);
  }
}

TEST(DictionaryCorruptFile, CutShortIndexKeepsTheRecordsBeforeTheFault) {
  const Layout good = buildFile(english(), chinese(), 5);
  std::string b = good.bytes;
  // The first comma belongs to the record of "a"; the second, replaced below, to that of "world".
  long secondComma = static_cast<long>(b.find(',', b.find(',', good.enIndexAt) + 1));
  b[secondComma] = '.';
  DictionaryFile f;
  ASSERT_TRUE(f.open(writeTemp("cut.lxd", b)));
  // open() still succeeds with a damaged index, and indexComplete() is what tells the caller that
  // records were dropped.
  EXPECT_FALSE(f.indexComplete(DIRECTION_ENGLISH));
  EXPECT_EQ(f.index(DIRECTION_ENGLISH).size(), 1u);
  std::u16string entry;
  EXPECT_TRUE(f.exactLookup(u"a", entry));
}

}  // namespace
}  // namespace lexora
