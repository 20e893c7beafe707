// The dictionary file when it is no file to read: with a FIFO in place of
// lxdict.lxd the program still comes up at once and shows its window, and
// the dictionary page goes on without offline entries (the start page
// stays, no suggestions) instead of waiting for a writer that never comes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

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

INSTANTIATE_TEST_SUITE_P(Screens, DictionaryFileJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
