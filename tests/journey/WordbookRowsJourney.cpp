// The wordbook's rows show a word's explanation only: not the dictionary
// data's "*" marker nor the similar words after it.
#include <gtest/gtest.h>

#include "journey/Checks.h"

namespace journey {
namespace {

class WordbookRowsJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(WordbookRowsJourney, RowsShowTheExplanationWithoutTheSimilarWords) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("世界"));  // "world", then "*" and 世界杯 in the data
  ASSERT_TRUE(h.ok("menu 32867"));  // 添加到单词本
  auto tab = h.window("STATIC", 2);
  ASSERT_TRUE(tab);
  ASSERT_TRUE(h.tapCentre(*tab));
  ASSERT_TRUE(h.waitForWindow("LexoraItemList", 6020));
  auto rows = h.items(6020);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "世界\tworld");
}

INSTANTIATE_TEST_SUITE_P(Screens, WordbookRowsJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
