// Escape while a request runs gives up on it: against a server that never
// answers, the wait bar closes at once, no failure is shown, the page shows
// what it has offline, and the program is in use again.
#include <gtest/gtest.h>

#include "journey/Checks.h"
#include "support/ScriptedServer.h"

namespace journey {
namespace {

using lexora::testing::drain;
using lexora::testing::Route;
using lexora::testing::ScriptedServer;
using lexora::testing::send;

class CancelJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(CancelJourney, EscapeGivesUpOnASearchTheServerNeverAnswers) {
  // The search is never answered; the day's page update, which the first
  // connection sets off and which runs once the search is given up, is.
  ScriptedServer server(std::vector<Route>{{"/pageupdate", {send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")}},
                                           {"", {drain()}}});
  Handset h(GetParam(), "wifi", hostsFor(server.port()));
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("hello"));
  ASSERT_TRUE(h.key("Return"));
  ASSERT_TRUE(h.waitUntil([&] { return h.waitBarShown(); }, 5000)) << "the wait bar shows the request";
  ASSERT_TRUE(h.key("Escape"));
  EXPECT_TRUE(h.waitUntil([&] { return !h.waitBarShown(); }, 1500)) << "the wait bar stays";
  h.wait(1500);
  EXPECT_FALSE(h.popup()) << "a cancelled request shows no failure";
  auto main = mainWindow(h);
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->enabled);
  EXPECT_NE(h.html(6002).find("hello"), std::string::npos) << "the offline entry is on the page";
  ASSERT_TRUE(h.key("End"));
  ASSERT_TRUE(h.type("s"));
  EXPECT_EQ(h.window("EDIT", 2)->text, "hellos");
}

INSTANTIATE_TEST_SUITE_P(Screens, CancelJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
