// The wordbook when its file cannot serve: a damaged file says so on the
// wordbook page (never an empty wordbook) and stays as it was; a word that
// cannot be saved, on a damaged file or a full storage, is said not to be
// saved in the dictionary page's notice strip; on a full storage the saved
// words still show and a deletion that cannot be saved says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "journey/Checks.h"
#include "wordbook/StorageTraps.h"

namespace journey {
namespace {

constexpr char kUnreadable[] = "单词本文件无法读取，文件保持原样未被改动";
constexpr char kUnwritable[] = "存储空间已满或只读，单词本无法保存";
constexpr char kNotSaved[] = "单词未能保存";

class WordbookFileJourney : public ::testing::TestWithParam<Screen> {};

std::string fileBytes(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

std::string wordbookFile(Handset& h) { return h.programFolder() + "wordbook/lexorawb.db"; }

// A visible window showing exactly `text` (the notice strip is a plain
// text control of the dictionary page).
bool shows(Handset& h, const std::string& text) {
  for (const WindowLine& w : h.tree())
    if (w.visible && w.text == text) return true;
  return false;
}

bool openTab(Handset& h, int tab) {
  auto button = h.window("STATIC", tab);
  return button && h.tapCentre(*button);
}

// "添加到单词本" on `word` from the dictionary page's menu.
bool addToWordbook(Handset& h, const std::string& word) {
  return openTab(h, 0) && h.search(word) && h.ok("menu 32867") && h.wait(200);
}

TEST_P(WordbookFileJourney, DamagedFileSaysItCannotBeReadAndStaysAsItWas) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());  // the first start makes the wordbook
  h.terminate();
  ASSERT_TRUE(std::filesystem::exists(wordbookFile(h)));
  const std::string damage = std::string(6000, '#') + "\nthis is not a wordbook\n";
  std::ofstream(wordbookFile(h), std::ios::binary | std::ios::trunc) << damage;
  ASSERT_TRUE(h.start());

  ASSERT_TRUE(openTab(h, 2));
  auto page = h.waitForWindow("LexoraWordbookPage");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->text, kUnreadable);
  EXPECT_FALSE(h.window("LexoraItemList", 6020)) << "no list: nothing was read";
  // The text is drawn across the middle of the page.
  Picture shot = h.screenshot();
  const int middle = (page->top + page->bottom) / 2;
  EXPECT_GT(shot.distinctColours({page->left, middle - 40, page->right, middle + 40}), 3);

  ASSERT_TRUE(addToWordbook(h, "apple"));
  EXPECT_TRUE(shows(h, kNotSaved)) << "the notice strip must say the word was not saved";
  EXPECT_FALSE(shows(h, "单词添加成功"));

  EXPECT_TRUE(fileBytes(wordbookFile(h)) == damage) << "the damaged file was written into";
  EXPECT_FALSE(std::filesystem::exists(wordbookFile(h) + "-journal"));
}

TEST_P(WordbookFileJourney, FullStorageShowsTheWordsAndSaysWhatCannotBeSaved) {
  // Before anything else: the process must be alone to take its own mounts.
  if (!lexora::test::privateMounts()) GTEST_SKIP() << "no private mounts here for a full storage";
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(addToWordbook(h, "apple"));
  ASSERT_TRUE(shows(h, "单词添加成功"));
  h.terminate();

  lexora::test::FullStorage full(h.programFolder() + "wordbook");
  if (full.simulated()) GTEST_SKIP() << "no tmpfs here for a full storage";
  ASSERT_TRUE(h.start());

  ASSERT_TRUE(addToWordbook(h, "abandon"));
  EXPECT_TRUE(shows(h, kNotSaved)) << "the notice strip must say the word was not saved";

  ASSERT_TRUE(openTab(h, 2));
  auto list = h.waitForWindow("LexoraItemList", 6020);
  ASSERT_TRUE(list) << "the saved words must still show";
  auto rows = h.items(6020);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 5), "apple");
  ASSERT_TRUE(h.tap((list->left + list->right) / 2, list->top + 8));  // selects the row
  Picture before = h.screenshot();
  ASSERT_TRUE(h.ok("menu 32857"));  // 删除
  EXPECT_TRUE(popupOnTop(h, before, kUnwritable));
  EXPECT_TRUE(popupDismissed(h));
  rows = h.items(6020);
  ASSERT_EQ(rows.size(), 1u) << "a deletion that was not saved leaves the row";
  EXPECT_EQ(rows[0].substr(0, 5), "apple");
}

INSTANTIATE_TEST_SUITE_P(Screens, WordbookFileJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
