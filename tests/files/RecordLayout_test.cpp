// The byte layouts of "config", "stat" and "wbconf" against hand-written
// byte strings, and loading and saving them in a real temporary folder.
#include <gtest/gtest.h>

#include "files/FilesFixture.h"
#include "files/ConfigRecord.h"
#include "files/UsageStats.h"
#include "files/WordbookSettings.h"
#include "platform/fs.h"
#include "platform/registry.h"

using apptest::text16;
using apptest::zeros;
namespace fs = platform::fs;

namespace {

// Holds three fixed-size records to their exact encoded bytes and loads them from files that are
// missing, short, complete or too long. asString turns an encoded image into a string, so it can
// be compared with a hand-built expectation or a file's content. The load cases write a file into
// a TempFolder, load it over a fresh record and look at the fields, while the save cases read the
// written file back. The stat cases share a fixed date and a process-wide registry, which supplies
// the device name when the file has none.
template <class Image>
std::string asString(const Image& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// The texts fill 32 + 64 + 64 + 32 = 192 bytes, and four little-endian 32-bit numbers bring the
// record to 208. The explicit length 16 is needed because the literal is full of NULs: without it
// the string would end after its first byte.
const std::string kDefaultConfig = text16("1", 32) + text16("index.htm", 64) + text16("logo.jpg", 64) +
                                   text16("lexoraweb", 32) +
                                   std::string("\1\0\0\0" "\0\0\0\0" "\0\0\0\0" "\1\0\0\0", 16);

TEST(ConfigLayout, DefaultsAndFieldOffsets) {
  lexora::ConfigRecord c;
  EXPECT_EQ(asString(c.encode()), kDefaultConfig);
  ASSERT_EQ(kDefaultConfig.size(), 208u);

  c.setPageVersion(u"20261220");
  c.setStartPageName(u"start2.htm");
  c.setLogoName(u"logo2.png");
  // The field's 32 bytes are 16 UTF-16 units and one of them is the terminator, so 15 of these 21
  // letters stay, up to "o".
  c.setVendorCode(u"abcdefghijklmnopqrstu");  // longer than the field: cut, terminated
  // Four different bytes make the byte order visible: 0x01020304 is stored as 04 03 02 01.
  // Likewise -2 becomes fe ff ff ff, and 300, which is 0x12c, becomes 2c 01 00 00.
  c.versionMajor = 0x01020304;
  c.versionMinor = -2;
  c.versionBuild = 300;
  c.pictureFlag = 0;
  EXPECT_EQ(asString(c.encode()), text16("20261220", 32) + text16("start2.htm", 64) + text16("logo2.png", 64) +
                                      text16("abcdefghijklmno", 32) +
                                      std::string("\4\3\2\1" "\xfe\xff\xff\xff" "\x2c\1\0\0" "\0\0\0\0", 16));
  EXPECT_EQ(c.vendorCodeText(), u"abcdefghijklmno");
}

TEST(ConfigLayout, FilesOfEverySizeLoadOverTheDefaults) {
  apptest::TempFolder t;
  // Each file overwrites only as many bytes as it has. The fourth is 196 bytes long and ends after
  // the major version, so that becomes 5 while the picture flag keeps its default 1; the fifth
  // reaches the flag and sets it to 0.
  struct Case {
    std::string file;
    std::u16string pageVersion;
    std::int32_t major;
    std::int32_t pictureFlag;
  } cases[] = {
      {"", u"1", 1, 1},
      {std::string("7\0", 2), u"7", 1, 1},
      {std::string("9", 1), u"9", 1, 1},  // half a unit: the low byte only
      {text16("3", 32) + text16("x.htm", 64) + text16("y.jpg", 64) + text16("v", 32) +
           std::string("\5\0\0\0", 4),
       u"3", 5, 1},
      {text16("4", 32) + zeros(160) + std::string("\6\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16) + "trailing bytes",
       u"4", 6, 0},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(fs::writeFile(t.path + "config", c.file));
    // A new record for each file, so that whatever the file does not cover shows the default and
    // not a value from the previous case.
    lexora::ConfigRecord r;
    // Even the empty file counts as loaded: the result tells whether the file was there, not
    // whether it was complete.
    EXPECT_TRUE(lexora::loadConfig(t.dir(), r));
    EXPECT_EQ(r.pageVersionText(), c.pageVersion);
    EXPECT_EQ(r.versionMajor, c.major);
    EXPECT_EQ(r.pictureFlag, c.pictureFlag);
  }
  // Bytes the program does not interpret (after a text's terminator) survive
  // a load and save unchanged.
  std::string odd = kDefaultConfig;
  // Byte 20 lies in the 32-byte page version, well past the "1" in bytes 0 and 1 and its
  // terminator in bytes 2 and 3.
  odd[20] = 'Z';
  ASSERT_TRUE(fs::writeFile(t.path + "config", odd));
  lexora::ConfigRecord r;
  ASSERT_TRUE(lexora::loadConfig(t.dir(), r));
  ASSERT_TRUE(lexora::saveConfig(t.dir(), r));
  EXPECT_EQ(fs::readFile(t.path + "config"), odd);
}

TEST(ConfigLayout, MissingFileKeepsDefaultsAndUnwritableSaveFails) {
  apptest::TempFolder t;
  lexora::ConfigRecord r;
  EXPECT_FALSE(lexora::loadConfig(t.dir(), r));
  EXPECT_EQ(asString(r.encode()), kDefaultConfig);
  // Saving does not create the folder, so a path through one that does not exist must report
  // failure.
  EXPECT_FALSE(lexora::saveConfig(t.dir() + u"missing\\", r));
  ASSERT_TRUE(lexora::saveConfig(t.dir(), r));
  EXPECT_EQ(fs::readFile(t.path + "config"), kDefaultConfig);
}

// Sixteen little-endian numbers, each one more than its index except at four places: offsets 36
// and 40 hold 0x80000000 and 0xFFFFFFFF to test unsigned reading, and offsets 56 and 60 hold month
// 11 and day 20. Distinct values make a swapped pair of fields show up.
const std::string kStatNumbers(
    "\x01\0\0\0" "\x02\0\0\0" "\x03\0\0\0" "\x04\0\0\0" "\x05\0\0\0" "\x06\0\0\0" "\x07\0\0\0" "\x08\0\0\0"
    "\x09\0\0\0" "\x00\0\0\x80" "\xff\xff\xff\xff" "\x0c\0\0\0" "\x0d\0\0\0" "\x0e\0\0\0" "\x0b\0\0\0"
    "\x14\0\0\0",
    64);

TEST(StatLayout, EveryFieldAtItsOffset) {
  std::string file = std::string(kStatNumbers.data(), 64) + text16("Lexora Phone", 512);
  ASSERT_EQ(file.size(), 576u);
  lexora::UsageStats s;
  s.decode(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  auto v = s.snapshot();
  EXPECT_EQ(v.appLaunch, 1);
  EXPECT_EQ(v.userInput, 2);
  EXPECT_EQ(v.indexDisplay, 3);
  EXPECT_EQ(v.networkQueryTotal, 4);
  EXPECT_EQ(v.networkQueryForced, 5);
  EXPECT_EQ(v.spare, 6);
  EXPECT_EQ(v.suggest, 7);
  EXPECT_EQ(v.voice, 8);
  EXPECT_EQ(v.translate, 9);
  EXPECT_EQ(v.trafficThisMonth, 0x80000000u);  // above 2 GiB: unsigned, not negative
  EXPECT_EQ(v.trafficTotal, 0xFFFFFFFFu);
  EXPECT_EQ(v.localLookupsTotal, 12);
  EXPECT_EQ(v.translationsTotal, 13);
  EXPECT_EQ(v.networkQueriesTotal, 14);
  EXPECT_EQ(v.trafficMonth, 11);
  EXPECT_EQ(v.pageUpdateDay, 20);
  EXPECT_EQ(v.deviceName, u"Lexora Phone");
  EXPECT_EQ(asString(s.encode()), file);
}

class StatFiles : public ::testing::Test {
protected:
  // The registry outlives a single test. Without detaching it, a name loaded here would still be
  // found by the test that expects none.
  void TearDown() override { platform::registry::detach(); }
  apptest::TempFolder t;
  const lexora::StatDate today{12, 20};
};

TEST_F(StatFiles, WithoutFileAllZeroAndNameFromRegistry) {
  platform::registry::loadText("[HKEY_LOCAL_MACHINE\\Ident]\nName=\"Lexora Phone\"\n");
  lexora::UsageStats s;
  // Counted before loading on purpose: a load that finds no file must still wipe what the record
  // held, so voice is 0 below.
  s.increment(lexora::StatCounter::Voice);
  EXPECT_FALSE(lexora::loadStats(t.dir(), s, today));
  auto v = s.snapshot();
  EXPECT_EQ(v.voice, 0);
  EXPECT_EQ(v.trafficMonth, 0);  // without the file both stay 0
  EXPECT_EQ(v.pageUpdateDay, 0);
  EXPECT_EQ(v.deviceName, u"Lexora Phone");
  // The start date is taken from the caller even when the load returns false.
  EXPECT_EQ(s.startDate().month, 12);
}

TEST_F(StatFiles, UnsetMonthAndDayBecomeTodayAndStoredNameWins) {
  platform::registry::loadText("[HKEY_LOCAL_MACHINE\\Ident]\nName=\"Registry Name\"\n");
  // The first 56 bytes are kept and the last two numbers, month and day, become -1. That value
  // means unset, and loading replaces it with today's 12 and 20.
  std::string file = std::string(kStatNumbers.data(), 56) + "\xff\xff\xff\xff\xff\xff\xff\xff" +
                     text16("Stored", 512);
  ASSERT_TRUE(fs::writeFile(t.path + "stat", file));
  lexora::UsageStats s;
  ASSERT_TRUE(lexora::loadStats(t.dir(), s, today));
  auto v = s.snapshot();
  EXPECT_EQ(v.trafficMonth, 12);
  EXPECT_EQ(v.pageUpdateDay, 20);
  EXPECT_EQ(v.trafficThisMonth, 0x80000000u);
  EXPECT_EQ(v.deviceName, u"Stored");
}

TEST_F(StatFiles, ShortFileFillsItsPartAndRegistryNameIsBounded) {
  // A 255-byte registry limit holds 127 UTF-16 units.
  platform::registry::loadText("[HKEY_LOCAL_MACHINE\\Ident]\nName=\"" + std::string(300, 'n') + "\"\n");
  // Five bytes: 2a 00 00 00 is 42, and the lone 07 is the low byte of the next number, whose other
  // three bytes stay 0.
  ASSERT_TRUE(fs::writeFile(t.path + "stat", std::string("\x2a\0\0\0\x07", 5)));
  lexora::UsageStats s;
  ASSERT_TRUE(lexora::loadStats(t.dir(), s, today));
  auto v = s.snapshot();
  EXPECT_EQ(v.appLaunch, 42);
  EXPECT_EQ(v.userInput, 7);
  EXPECT_EQ(v.trafficMonth, 0);  // the file lacks it: 0, not -1, so it stays
  EXPECT_EQ(v.deviceName, std::u16string(127, u'n'));
}

TEST_F(StatFiles, NoIdentKeyKeepsAnEmptyNameAndSaveWritesAll576Bytes) {
  lexora::UsageStats s;
  EXPECT_FALSE(lexora::loadStats(t.dir(), s, today));
  EXPECT_EQ(s.snapshot().deviceName, u"");
  s.increment(lexora::StatCounter::AppLaunch);
  ASSERT_TRUE(lexora::saveStats(t.dir(), s));
  // The one launch takes the first 4 bytes and the remaining 572 are zero, so a record that is
  // nearly empty is still written at its full 576 bytes.
  EXPECT_EQ(fs::readFile(t.path + "stat"), std::string("\1\0\0\0", 4) + zeros(572));
  EXPECT_FALSE(lexora::saveStats(t.dir() + u"missing/", s));
}

TEST_F(StatFiles, LaunchCounterGrowsByOnePerRun) {
  // What start-up (settings, statistics, the launch counted) and shutdown
  // (both saved) do to the files, twice.
  for (int run = 1; run <= 2; ++run) {
    // Both records are created anew in each pass, so only the files can carry the count from one
    // run to the next. The load results are ignored because in the first run neither file exists.
    lexora::ConfigRecord config;
    lexora::UsageStats stats;
    lexora::loadConfig(t.dir(), config);
    lexora::loadStats(t.dir(), stats, today);
    stats.increment(lexora::StatCounter::AppLaunch);
    ASSERT_TRUE(lexora::saveConfig(t.dir(), config));
    ASSERT_TRUE(lexora::saveStats(t.dir(), stats));
    auto stat = fs::readFile(t.path + "stat");
    ASSERT_TRUE(stat);
    ASSERT_EQ(stat->size(), 576u);
    EXPECT_EQ(stat->substr(0, 4), std::string(1, static_cast<char>(run)) + zeros(3));
    EXPECT_EQ(fs::readFile(t.path + "config"), kDefaultConfig);
  }
}

TEST(WordbookSettingsLayout, FiveValuesOverTheCallersDefaults) {
  apptest::TempFolder t;
  lexora::WordbookSettings w;
  EXPECT_EQ(asString(w.encode()), std::string("\1\0\0\0\1\0\0\0", 8) + zeros(12));
  // A failed load leaves the caller's values alone, so 1, 1, 0, 0, 0 are still there.
  EXPECT_FALSE(lexora::loadWordbookSettings(t.dir(), w));
  EXPECT_EQ(w.values, (std::array<std::int32_t, 5>{1, 1, 0, 0, 0}));

  // Four bytes replace just the first value, and the second keeps its default 1. Twenty bytes fill
  // all five, with ff ff ff ff read as -1, and anything after them is ignored.
  struct Case {
    std::string file;
    std::array<std::int32_t, 5> values;
  } cases[] = {
      {std::string("\0\0\0\0", 4), {0, 1, 0, 0, 0}},
      {std::string("\0\0\0\0\0\0\0\0\x03\0\0\0\x04\0\0\0\xff\xff\xff\xff", 20), {0, 0, 3, 4, -1}},
      {std::string("\0\0\0\0\0\0\0\0\x03\0\0\0\x04\0\0\0\x05\0\0\0", 20) + "more", {0, 0, 3, 4, 5}},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(fs::writeFile(t.path + "wbconf", c.file));
    lexora::WordbookSettings r;
    EXPECT_TRUE(lexora::loadWordbookSettings(t.dir(), r));
    EXPECT_EQ(r.values, c.values);
  }
  lexora::WordbookSettings r;
  r.values = {0, 1, 7, 8, 9};
  ASSERT_TRUE(lexora::saveWordbookSettings(t.dir(), r));
  EXPECT_EQ(fs::readFile(t.path + "wbconf"),
            std::string("\0\0\0\0\1\0\0\0\x07\0\0\0\x08\0\0\0\x09\0\0\0", 20));
}

}  // namespace
