// The dictionary builder: phonetic and pinyin conversion, entry texts,
// merging, ranking within the area limits, refusals, and the round trip of
// every fixture headword through the system's reader.
#include <gtest/gtest.h>

#include <set>

#include "DictionaryBuilder.h"
#include "DictionaryBytes.h"
#include "LxdCommands.h"
#include "PhoneticMap.h"
#include "Pinyin.h"
#include "Sources.h"
#include "dictionary/DictionaryFile.h"
#include "platform/text.h"

namespace lexora::lxd {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// The fixture is a build product in the binary tree, while its sources lie in the source tree. The
// round-trip test at the end compares the two, so the fixture has to be rebuilt after any change
// to the sources.
const std::string kFixture = std::string(LEXORA_BINARY_DIR) + "/data/dictionary/lxdict.lxd";
const std::string kSources = std::string(LEXORA_SOURCE_DIR) + "/data/dictionary/";

// A helper that returns a value cannot use ASSERT, so a failed load is recorded as a test failure
// and the caller still goes on with whatever map it gets.
PhoneticMap shippedMap() {
  PhoneticMap map;
  std::string error;
  EXPECT_TRUE(map.load(kEmbeddedPhoneticMap, error)) << error;
  return map;
}

// What the reader shows for a stored English phonetic code.
std::u16string shown(const std::string& coded) {
  // The slashes are the marks a stored entry puts round its phonetic. The conversion works in
  // place and turns them into brackets along with the letters: "`Apl" is wrapped as "/`Apl/" and
  // ends as "['æpl]".
  std::u16string s = toUtf16("/" + coded + "/");
  applyPhoneticCode(s);
  return s;
}

TEST(PhoneticConversion, IpaBecomesTheLetterCodeAndReadsBackDrawable) {
  PhoneticMap map = shippedMap();
  struct Case { const char* ipa; const char* code; const char16_t* shown; };
  // The code has fewer letters than the notation has signs, so some cases do not read back as they
  // went in: both ɜ and ə become E, which is shown as ə, and ɒ becomes O, which is shown as ɔ.
  const Case cases[] = {
      {"ˈæpl", "`Apl", u"['æpl]"},
      {"pә'si:v", "pE`si:v", u"[pə'si:v]"},          // Cyrillic schwa as the data writes it
      {"ˌʌndəˈstænd", ".RndE`stAnd", u"[,ʌndə'stænd]"},
      {"bɜːd", "bE:d", u"[bə:d]"},
      {"ɡʊd", "gJd", u"[gʊd]"},
      {"θɪŋk", "ZiNk", u"[θiŋk]"},
      {"ˈbrʌðə", "`brRTE", u"['brʌðə]"},
      {"ˈmeʒə", "`meGE", u"['meʒə]"},
      {"fɪʃ", "fiF", u"[fiʃ]"},
      {"ɑːt", "B:t", u"[ɑ:t]"},
      {"klɒk", "klOk", u"[klɔk]"},
      {"bєd", "bɛd", u"[bɛd]"},                      // no code letter: stored as the drawable ɛ
      {"ʧeɪnʤ", "tFeindG", u"[tʃeindʒ]"},
      {"A2.b;c", "b c", u"[b c]"},                   // capitals, digits, full stops dropped
      {"", "", u"[]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map.encode(c.ipa), c.code) << c.ipa;
    EXPECT_EQ(shown(map.encode(c.ipa)), c.shown) << c.ipa;
  }
}

TEST(PhoneticConversion, MapFileRejectsMalformedLines) {
  PhoneticMap map;
  std::string error;
  EXPECT_FALSE(map.load("# fine\nab\tc\n", error));
  EXPECT_NE(error.find("line 2"), std::string::npos);
  EXPECT_FALSE(map.load("x\n", error));
  // A source character may be written as U+ and hex digits, which is how the invisible no-break
  // space gets its entry. Its target is a plain space, so the end of a line must not be trimmed.
  EXPECT_TRUE(map.load("U+00A0\t \nɪ\ti\n", error));
  // The same map object was refused twice before this load, so a size of 2 also shows that the
  // refused lines left nothing in it.
  EXPECT_EQ(map.size(), 2u);
}

TEST(PinyinConversion, ToneNumbersBecomeMarks) {
  struct Case { const char* in; const char* out; };
  // The mark goes on a or e if there is one, on the o of "ou", and otherwise on the last vowel:
  // "gui4" gives guì, "xiu1" gives xiū. Tone 5 gets no mark, and neither does "m2", which has no
  // vowel to carry it. Both "u:" and "v" stand for ü, capitals are lowered, and text that already
  // has marks passes unchanged.
  const Case cases[] = {
      {"ni3 hao3", "nǐ hǎo"},     {"Zhong1 guo2", "zhōng guó"}, {"nu:3", "nǚ"},
      {"lu:4", "lǜ"},             {"lve4", "lüè"},              {"xiu1", "xiū"},
      {"gui4", "guì"},            {"dou1", "dōu"},              {"lao3 shi1", "lǎo shī"},
      {"hui4 r5", "huì r"},       {"me5", "me"},                {"m2", "m"},
      {"san1 C", "sān c"},        {"xi1 an1 , shi4", "xī ān , shì"},
      {"nǐ hǎo", "nǐ hǎo"},       {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pinyinWithToneMarks(c.in), c.out) << c.in;
}

TEST(EntryText, StaysWithin255BytesAtLineBoundaries) {
  SourceEntry e;
  e.headword = "word";
  e.phonetic = "wE:d";
  e.lines = {"n. " + std::string(100, 'a'), "v. " + std::string(100, 'b'), "adj. " + std::string(100, 'c')};
  e.similar = {"words"};
  std::string text = composeEntry(e, DIRECTION_ENGLISH);
  // The break is stored as two characters, a backslash and an n. The phonetic takes 6 bytes and
  // the first two lines bring the text to 6 + 2 + 103 + 2 + 103 = 216. The third would add 107 and
  // pass 255, so it is left out whole, while the similar words need only 10 more and still fit,
  // giving 226.
  EXPECT_EQ(text, "/wE:d/\\nn. " + std::string(100, 'a') + "\\nv. " + std::string(100, 'b') + "\\n*\\nwords");
  EXPECT_LE(text.size(), kMaxEntryBytes);

  SourceEntry longLine;
  // A single line that is too long cannot be dropped without emptying the entry, so it is cut. It
  // starts with 87 one-byte characters, which leaves 168 bytes, or 56 of the three-byte ones.
  longLine.headword = "long";
  longLine.lines = {"n. " + std::string(84, 'x')};
  for (int i = 0; i < 100; ++i) longLine.lines[0] += "长";
  std::string cut = composeEntry(longLine, DIRECTION_ENGLISH);
  EXPECT_LE(cut.size(), kMaxEntryBytes);
  EXPECT_GT(cut.size(), kMaxEntryBytes - 3);
  // A character cut in half would decode to U+FFFD and come back as different bytes, so an equal
  // round trip proves the cut fell between characters.
  EXPECT_EQ(toUtf8(toUtf16(cut)), cut);  // cut on a character boundary
}

TEST(EntryText, SlashesPhoneticLinesAndSimilarWords) {
  // With no phonetic in front, a slash in the explanation could be taken for the phonetic mark, so
  // it is stored full-width. Once a real phonetic leads the entry, as in the next case, later
  // slashes stay as they are. That case also drops the headword from its own similar words.
  SourceEntry noPhonetic{"and/or", "", {"conj. 和/或"}, {}};
  EXPECT_EQ(composeEntry(noPhonetic, DIRECTION_ENGLISH), "conj. 和／或");
  SourceEntry withPhonetic{"x", "Eks", {"a/b"}, {"x", "xs"}};
  EXPECT_EQ(composeEntry(withPhonetic, DIRECTION_ENGLISH), "/Eks/\\na/b\\n*\\nxs");
  SourceEntry chinese{"中国", "zhōng guó", {"China"}, {"中文"}};
  EXPECT_EQ(composeEntry(chinese, DIRECTION_CHINESE), "[zhōng guó]\\nChina\\n*\\n中文");
  // A tab and a stored line break inside one explanation line each become a space, and a line that
  // is only "*" disappears, since it would read as the similar-words mark.
  SourceEntry control{"tab", "", {"a\tb\\nc", "*"}, {}};
  EXPECT_EQ(composeEntry(control, DIRECTION_ENGLISH), "a b c");
}

// The offline page reads "[...]" right before the first line break as the
// phonetic line and a line starting with "*" as the similar-words mark.
TEST(EntryText, ExplanationLinesNeverLookLikePhoneticOrMarkLines) {
  // The added space keeps "]" from touching the first line break. With a phonetic the first break
  // already follows the phonetic's own bracket, so the second case needs no space.
  SourceEntry bracket{"deck", "", {"n. 甲板 [网络]", "v. 装饰"}, {}};
  EXPECT_EQ(composeEntry(bracket, DIRECTION_ENGLISH), "n. 甲板 [网络] \\nv. 装饰");
  SourceEntry withPhonetic{"deck", "dek", {"n. 甲板 [网络]", "v. 装饰"}, {}};
  EXPECT_EQ(composeEntry(withPhonetic, DIRECTION_ENGLISH), "/dek/\\nn. 甲板 [网络]\\nv. 装饰");
  SourceEntry star{"star", "", {"*注意", "n. 星"}, {"*stars"}};
  EXPECT_EQ(composeEntry(star, DIRECTION_ENGLISH), "＊注意\\nn. 星\\n*\\n＊stars");
}

// Builds `in` into a temporary file and opens it.
void buildAndOpen(SourceEntries in, const BuildOptions& options, BuildResult& result, DictionaryFile& file,
                  const std::string& name) {
  // An ASSERT here leaves only this helper, not the test that called it. After a failure the
  // caller still runs on, with a file that may not be open.
  std::string error;
  ASSERT_TRUE(buildDictionary(std::move(in), options, result, error)) << error;
  std::string path = test::writeTemp(name, result.bytes);
  long count = 0;
  ASSERT_TRUE(verifyDictionary(path, count, error)) << error;
  EXPECT_EQ(count, result.headwords);
  ASSERT_TRUE(file.open(path));
}

TEST(DictionaryBuilderTest, MergesCaseDuplicatesAndSortsByTheReadersOrder) {
  SourceEntries in;
  // The last three numbers are the tier, a rank within the tier where the lower figure wins, and a
  // running number.
  in.english = {{"Zeta", "", {"n. 希腊字母"}, {}, 0, 0, 1},
                {"apple", "Apl", {"n. 苹果"}, {}, 0, 0, 2},
                {"Apple", "", {"n. 苹果公司"}, {}, 1, 0, 3},
                {"naïve", "", {"adj. 天真的"}, {}, 0, 0, 4},
                {"naive", "", {"adj. 幼稚的"}, {}, 0, 0, 5}};
  in.chinese = {{"行", "xíng", {"to walk"}, {}, 0, 0, 1}, {"行", "háng", {"row"}, {}, 0, 1, 2}};
  BuildResult result;
  DictionaryFile file;
  buildAndOpen(std::move(in), BuildOptions(), result, file, "merge.lxd");
  // Four English headwords remain once "apple" and "Apple" are merged, as ï is not folded to i,
  // and the Chinese side adds one.
  EXPECT_EQ(result.headwords, 5);
  std::u16string entry;
  ASSERT_TRUE(file.exactLookup(u"APPLE", entry));
  // The tier 0 "apple" gives its phonetic and its line first, then "Apple" from tier 1 adds its
  // own line.
  EXPECT_EQ(entry, u"[æpl]\\nn. 苹果\\nn. 苹果公司");
  ASSERT_TRUE(file.exactLookup(u"行", entry));
  // A second reading cannot share the leading phonetic line, so it is kept as a bracketed line of
  // its own before its meanings.
  EXPECT_EQ(entry, u"[xíng]\\nto walk\\n[háng]\\nrow");
  std::vector<std::u16string> list;
  ASSERT_TRUE(file.suggest(u"na", DIRECTION_ENGLISH, list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"naive", u"naïve"}));  // i (0x69) < ï (0xEF)
}

TEST(DictionaryBuilderTest, KeepsTheMostUsefulEntriesWithinTheAreaLimit) {
  SourceEntries in;
  for (int i = 0; i < 300; ++i) {
    char w[16];
    std::snprintf(w, sizeof w, "w%03d", i);
    // Every tenth word is tagged (tier 0); the rest rank by frequency.
    in.english.push_back({w, "", {std::string("n. entry ") + w}, {}, i % 10 == 0 ? 0 : 1, 1000 - i, i});
  }
  BuildOptions options;
  // Small blocks make the few kept words spread over several, so the lookups below also cross the
  // index.
  options.blockBytes = 128;
  options.entryAreaLimit = 50 * 13;  // room for 50 of the 13-byte entries
  BuildResult result;
  DictionaryFile file;
  buildAndOpen(std::move(in), options, result, file, "limit.lxd");
  // The 30 tagged words are taken first, which leaves room for 20 others. Their rank figure is
  // 1000 - i, so these run from w299 down to w278, passing over the tagged w290 and w280.
  EXPECT_EQ(result.english.kept, 50);
  EXPECT_EQ(result.english.dropped, 250);
  EXPECT_GT(result.english.blocks, 5);
  std::u16string entry;
  EXPECT_TRUE(file.exactLookup(u"w000", entry));  // tagged
  EXPECT_TRUE(file.exactLookup(u"w290", entry));  // tagged
  EXPECT_TRUE(file.exactLookup(u"w299", entry));  // most frequent untagged
  EXPECT_FALSE(file.exactLookup(u"w001", entry));  // least frequent
}

// Everything before the English entry area must fit below 16 MiB (the area
// bases are 6-digit fields): Chinese entries beyond that room are dropped,
// the most useful kept.
TEST(DictionaryBuilderTest, ChineseSideGetsTheRoomLeftBeforeTheEnglishEntries) {
  SourceEntries in;
  in.english.push_back({"word", "", {"n. 词"}, {}, 0, 0, 0});
  const int kCount = 75000;  // about 18 MiB of distinct 240-byte entries
  for (int i = 0; i < kCount; ++i) {
    // The pair of characters is different for each i, and the first stays at or below U+9C1F,
    // inside the range that counts as Chinese. For i = 74999 the remainder 14999 gives U+8897 and
    // the quotient 3 gives U+4E03, the word looked up at the end.
    std::u16string w = {static_cast<char16_t>(0x4E00 + i % 20000), static_cast<char16_t>(0x4E00 + i / 20000)};
    // The leading number makes each text different, so no two entries could share one stored copy
    // and shrink the area.
    std::string text = std::to_string(i) + std::string(234, 'x');
    in.chinese.push_back({toUtf8(w), "", {text}, {}, 0, i, i});
  }
  BuildResult result;
  DictionaryFile file;
  buildAndOpen(std::move(in), BuildOptions(), result, file, "front.lxd");
  EXPECT_GT(result.chinese.kept, 60000);
  EXPECT_GT(result.chinese.dropped, 0);
  EXPECT_EQ(result.chinese.kept + result.chinese.dropped, kCount);
  EXPECT_LE(file.header(HEADER_EN_ENTRY_BASE), kFieldLimit);
  std::u16string entry;
  EXPECT_TRUE(file.exactLookup(u"word", entry));
  EXPECT_TRUE(file.exactLookup(u"\u4E00\u4E00", entry));           // rank 0: kept
  EXPECT_FALSE(file.exactLookup(u"\u8897\u4E03", entry));          // rank 74999: dropped
}

TEST(SourceReaders, RefuseWhatCannotBePlacedNamingTheLine) {
  std::string tsv = test::writeTemp("refuse.tsv",
                                    "# comment\n"
                                    "good\tɡʊd\tadj. 好的\n"
                                    "a,b\t\tx\n"
                                    "c;d\t\tx\n"
                                    "\t\tno headword\n"
                                    "two columns\tonly\n"
                                    "nothing\t\t\n"
                                    "3-D\t\tskipped: no direction\n"
                                    "你好\tni3 hao3\thello\n");
  SourceEntries out;
  SourceLog log;
  std::string error;
  // Refused lines do not fail the read: they are counted and each leaves one message. Only a file
  // that cannot be read, as in the last check, returns false.
  ASSERT_TRUE(readTsv(tsv, shippedMap(), out, log, error));
  EXPECT_EQ(log.read, 2);
  EXPECT_EQ(log.refused, 5);
  EXPECT_EQ(log.skipped, 1);
  ASSERT_EQ(log.messages.size(), 5u);
  EXPECT_NE(log.messages[0].find("refuse.tsv:3: headword contains \",\""), std::string::npos);
  EXPECT_NE(log.messages[2].find(":5: empty headword"), std::string::npos);
  ASSERT_EQ(out.chinese.size(), 1u);
  EXPECT_EQ(out.chinese[0].phonetic, "nǐ hǎo");
  EXPECT_FALSE(readTsv("/nonexistent/x.tsv", shippedMap(), out, log, error));
}

TEST(SourceReaders, EcdictCsvAndCedictText) {
  std::string csv = test::writeTemp(
      "mini-ecdict.csv",
      "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
      "perceive,pә'si:v,v. to become aware,\"vt. 感觉, 认知\\r\\nv. 察觉\",,2,,cet4 ky,2776,2165,"
      "d:perceived/p:perceived/3:perceives/i:perceiving,,\n"
      "\"a,b\",,,x,,,,,0,0,,,\n"
      "'hood,hʊd,,n. 罩,,,,,0,0,,,\n"
      "nothing,,,,,,,,0,0,,,\n"
      "broken,\"unterminated\n");
  std::string cedict = test::writeTemp("mini-cedict.u8",
                                       "# CC-CEDICT\n"
                                       "中國 中国 [Zhong1 guo2] /China/Middle Kingdom/\n"
                                       "AA制 AA制 [A A zhi4] /to go Dutch/\n"
                                       "女兒 女儿 [nu:3 er2] /daughter/\n"
                                       "bad line\n");
  SourceEntries out;
  SourceLog log;
  std::string error;
  // Both readers add to the same entries and the same log, so the counts at the end are sums over
  // the two files.
  ASSERT_TRUE(readEcdict(csv, shippedMap(), out, log, error));
  ASSERT_TRUE(readCedict(cedict, out, log, error));
  ASSERT_EQ(out.english.size(), 1u);
  const SourceEntry& p = out.english[0];
  EXPECT_EQ(p.phonetic, "pE`si:v");
  EXPECT_EQ(p.lines, (std::vector<std::string>{"vt. 感觉, 认知", "v. 察觉"}));
  // The past tense and the participle are the same word here, so four exchange items give three
  // similar words.
  EXPECT_EQ(p.similar, (std::vector<std::string>{"perceived", "perceives", "perceiving"}));
  EXPECT_EQ(p.tier, 0);
  ASSERT_EQ(out.chinese.size(), 2u);
  // The simplified form, second on the line, becomes the headword, not the traditional one before
  // it.
  EXPECT_EQ(out.chinese[0].headword, "中国");
  EXPECT_EQ(out.chinese[0].phonetic, "zhōng guó");
  EXPECT_EQ(out.chinese[1].phonetic, "nǚ ér");
  EXPECT_EQ(log.refused, 3);  // "a,b", the broken CSV record, the bad CEDICT line
  EXPECT_EQ(log.skipped, 3);  // 'hood (no direction), nothing (no translation), AA制
}

// Every headword of the fixture sources reads back from the built fixture
// with exactly the text the builder composed for it.
TEST(FixtureDictionary, EveryHeadwordRoundTrips) {
  PhoneticMap map = shippedMap();
  SourceEntries in;
  SourceLog log;
  std::string error;
  for (const char* f : {"english.tsv", "chinese.tsv"}) ASSERT_TRUE(readTsv(kSources + f, map, in, log, error));
  BuildResult result;
  // The sources are passed as a copy, not moved, because the last loop reads them again. The
  // options must match those the fixture was built with, or the texts and counts will differ.
  ASSERT_TRUE(buildDictionary(in, BuildOptions(), result, error)) << error;
  DictionaryFile file;
  ASSERT_TRUE(file.open(kFixture)) << "the fixture is built by the lexora_fixture_dictionary target";
  EXPECT_EQ(file.header(HEADER_HEADWORDS), result.headwords);
  long count = 0;
  ASSERT_TRUE(verifyDictionary(kFixture, count, error)) << error;
  EXPECT_EQ(count, result.headwords);
  std::set<std::u16string> seen;
  for (const BuiltEntry& e : result.entries) {
    std::u16string want = toUtf16(e.text);
    // The reader decodes the phonetic of English entries on lookup, so the expected text needs the
    // same step. Chinese entries are stored with their brackets already.
    if (e.direction == DIRECTION_ENGLISH) applyPhoneticCode(want);
    std::u16string got;
    EXPECT_TRUE(file.exactLookup(toUtf16(e.headword), got)) << e.headword;
    EXPECT_EQ(got, want) << e.headword;
    // Direction detection lowers the query in place, so it gets its own copy, and the list is
    // compared with the spelling as stored.
    std::u16string q = toUtf16(e.headword);
    std::vector<std::u16string> list;
    ASSERT_TRUE(file.suggest(q, detectDirection(q), list)) << e.headword;
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], toUtf16(e.headword));  // a headword heads its own list
    // Spellings that differ only in case are merged into one headword, so both sides of the final
    // check are lower-cased. Otherwise a merged spelling would look lost.
    seen.insert(lowerWord(toUtf16(e.headword)));
  }
  // Every source headword that has a direction is in the file.
  for (const auto* side : {&in.english, &in.chinese}) {
    for (const SourceEntry& s : *side) EXPECT_TRUE(seen.count(lowerWord(toUtf16(s.headword)))) << s.headword;
  }
}

}  // namespace
}  // namespace lexora::lxd
