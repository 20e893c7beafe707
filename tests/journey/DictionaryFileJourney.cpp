// The dictionary file when it is no file to read: with a FIFO in place of
// lxdict.lxd the program still comes up at once and shows its window, and
// the dictionary page goes on without offline entries (the start page
// stays, no suggestions) instead of waiting for a writer that never comes.
// And a dictionary built from ECDICT's records, some of which part their
// lines with \r\n: each line shows on its own, with no stray mark.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "journey/Checks.h"

namespace journey {
namespace {

class DictionaryFileJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(DictionaryFileJourney, FifoInPlaceOfTheDictionaryStillShowsTheWindow) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  const std::string startPage = h.html(6002);
  ASSERT_FALSE(startPage.empty());
  h.terminate();

  const std::string dictionary = h.programFolder() + "lxdict.lxd";
  std::filesystem::remove(dictionary);
  ASSERT_EQ(::mkfifo(dictionary.c_str(), 0644), 0);
  ASSERT_TRUE(h.start());

  auto box = h.waitForWindow("EDIT", 2);
  ASSERT_TRUE(box) << "the window did not come up";
  Picture shot = h.screenshot();
  ASSERT_FALSE(shot.empty());
  const platform::Rect screen{0, 0, shot.width(), shot.height()};
  EXPECT_GT(shot.distinctColours(screen), 20) << "the window is drawn: buttons, search box, start page";
  EXPECT_EQ(h.html(6002), startPage);

  // Typing finds nothing offline: no suggestions, and the start page stays.
  ASSERT_TRUE(h.search("hello"));
  EXPECT_EQ(h.window("EDIT", 2)->text, "hello");
  EXPECT_TRUE(h.items(1).empty());
  EXPECT_EQ(h.html(6002), startPage);
  Picture typed = h.screenshot();
  EXPECT_GT(typed.changedPixels(shot, {box->left, box->top, box->right, box->bottom}), 0) << "the typed word is drawn";
}

TEST_P(DictionaryFileJourney, EcdictLinesShowWithoutTheirBreakMarks) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  h.terminate();
  const std::string csv = h.deviceFolder() + "/ecdict.csv";
  std::ofstream(csv) << "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
                        "zebra,'zi:brә,n. an animal,\"n. 斑马\\r\\nn. 斑马线\\r\\n\",,1,,cet4,9000,9000,,,\n";
  const std::string dictionary = h.programFolder() + "lxdict.lxd";
  const std::string build = std::string(LXD_PROGRAM) + " build --ecdict '" + csv + "' -o '" + dictionary + "' >/dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0);
  ASSERT_TRUE(h.start());
  ASSERT_TRUE(h.waitForWindow("EDIT", 2));
  ASSERT_TRUE(h.search("zebra"));
  const std::string page = h.html(6002);
  EXPECT_NE(page.find("<li>n. 斑马</li><li>n. 斑马线</li>"), std::string::npos) << page;
  EXPECT_EQ(page.find("\\r"), std::string::npos) << "a break mark on the page";
}

INSTANTIATE_TEST_SUITE_P(Screens, DictionaryFileJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
