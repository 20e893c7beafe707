// A hand-over to another program has a visible answer: "推荐给好友" opens a
// new text message and the notice strip says so.
#include <gtest/gtest.h>

#include "journey/Checks.h"

namespace journey {
namespace {

class HandOverJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(HandOverJourney, RecommendingOpensAMessageAndTheNoticeSaysSo) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.ok("menu 32778"));  // 推荐给好友
  auto launched = h.command("launched");
  ASSERT_GE(launched.size(), 2u);
  EXPECT_NE(launched[1].find("tmail.exe"), std::string::npos) << launched[1];
  bool noticed = h.waitUntil([&] {
    for (const WindowLine& w : h.tree())
      if (w.text == "已打开新短信") return h.window(w.className, w.id).has_value();
    return false;
  }, 500, 20);
  EXPECT_TRUE(noticed) << "the notice strip says nothing";
}

INSTANTIATE_TEST_SUITE_P(Screens, HandOverJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
