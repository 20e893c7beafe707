// The traffic statistics after a fresh install's first online search: this
// month's traffic is all of the traffic so far, never less than the total.
#include <gtest/gtest.h>

#include "journey/Checks.h"
#include "support/ReferenceServer.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;

// The text of the first visible window that starts with `prefix`.
std::string textStartingWith(Handset& h, const std::string& prefix) {
  for (const WindowLine& w : h.tree())
    if (w.visible && w.text.rfind(prefix, 0) == 0) return w.text.substr(prefix.size());
  return {};
}

class StatisticsJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(StatisticsJourney, ThisMonthHoldsAllTheTrafficOfAFreshInstall) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("apple"));
  ASSERT_TRUE(h.key("Return"));
  ASSERT_TRUE(h.waitUntil([&] { return h.html(6002).find("app:fy:LX_speech") != std::string::npos; }));
  h.wait(1500);  // the day's page update follows the first connection
  ASSERT_TRUE(h.ok("menu 32780"));  // 流量统计
  std::string month, total;
  ASSERT_TRUE(h.waitUntil([&] {
    month = textStartingWith(h, "您本月的网络流量约为");
    total = textStartingWith(h, "您的网络总流量约为");
    return !month.empty() && !total.empty();
  }, 5000));
  EXPECT_NE(total, "0.00B");
  EXPECT_EQ(month, total);
}

INSTANTIATE_TEST_SUITE_P(Screens, StatisticsJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
