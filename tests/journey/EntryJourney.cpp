// Offline entries as a user reads them: a long Chinese entry shows every
// line as a line, and an online search that fails leaves the offline entry
// of the query on the page.
#include <gtest/gtest.h>

#include "journey/Checks.h"

namespace journey {
namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class EntryJourney : public ::testing::TestWithParam<Screen> {};

// 打 has twenty-two lines in the fixture dictionary.
TEST_P(EntryJourney, EveryLineOfALongChineseEntryIsALine) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("打"));
  const std::string page = h.html(6002);
  ASSERT_NE(page.find("app:link:beat"), std::string::npos);
  EXPECT_EQ(page.find("\\n"), std::string::npos) << "a separator shows as text";
  // Each English word is a link of its own: none spans a line break, the
  // last lines too.
  for (const char* word : {"beat", "calculate", "send", "from", "since"})
    EXPECT_NE(page.find(std::string("\"app:link:") + word + "\""), std::string::npos) << word;
  EXPECT_GE(count(page, "<li>"), 22);
}

// Return before the typing pause, without a connection: the error, and the
// offline entry of "hello" rather than the start page.
TEST_P(EntryJourney, AFailedOnlineSearchShowsTheOfflineEntry) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  auto box = h.window("EDIT", 2);
  ASSERT_TRUE(box);
  ASSERT_TRUE(h.tapCentre(*box));
  Picture before = h.screenshot();
  ASSERT_TRUE(h.type("hello"));
  ASSERT_TRUE(h.key("Return"));
  EXPECT_TRUE(popupOnTop(h, before, "暂时无法访问网络"));
  EXPECT_TRUE(popupDismissed(h));
  const std::string page = h.html(6002);
  EXPECT_NE(page.find("hello"), std::string::npos) << "the offline entry of the query is on the page";
  EXPECT_EQ(page.find("欢迎"), std::string::npos) << "not the start page";
  auto items = h.items(1);  // the suggestion list
  EXPECT_FALSE(items.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, EntryJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
