// A server that accepts and then ends the answer before it is complete
// (nothing at all, part of the header, less than its announced length):
// login, synchronisation and search each show "暂时无法访问网络" on top
// and leave the program usable — a second attempt works the same way.
#include <gtest/gtest.h>

#include "journey/Checks.h"
#include "support/ScriptedServer.h"

namespace journey {
namespace {

using lexora::testing::Route;
using lexora::testing::Script;
using lexora::testing::ScriptedServer;
using lexora::testing::send;

struct Cut {
  const char* name;
  Script answer;  // what the server sends before it closes
};

const std::vector<Cut>& cuts() {
  static const std::vector<Cut> all = {
      {"nothing", {}},
      {"part of the header", {send("HTTP/1.1 200 OK\r\nContent-")}},
      {"short of its length", {send("HTTP/1.1 200 OK\r\nContent-Length: 64\r\n\r\ncookie=")}},
  };
  return all;
}

constexpr char kNoNetwork[] = "暂时无法访问网络";

class ClosedConnectionJourney : public ::testing::TestWithParam<Screen> {
protected:
  // The wordbook tab, then "同步": the login page, with name and password typed.
  static void openLoginAndType(Handset& h) {
    if (!h.window("LexoraWordbookPage")) {
      auto tab = h.window("STATIC", 2);
      ASSERT_TRUE(tab);
      ASSERT_TRUE(h.tapCentre(*tab));
    }
    ASSERT_TRUE(h.ok("menu 32856"));  // 同步
    ASSERT_TRUE(h.typeLogin("carol", "secret"));
  }
  // The login page's "确定", the error on top, and the program usable again.
  static void submitAndExpectTheError(Handset& h) {
    Picture before = h.screenshot();
    ASSERT_TRUE(h.ok("softkey left"));
    EXPECT_TRUE(popupOnTop(h, before, kNoNetwork));
    EXPECT_TRUE(popupDismissed(h));
  }
};

TEST_P(ClosedConnectionJourney, LoginAgainstAServerThatClosesEarly) {
  for (const Cut& cut : cuts()) {
    SCOPED_TRACE(cut.name);
    ScriptedServer server(std::vector<Route>{{"", cut.answer}});
    Handset h(GetParam(), "wifi", hostsFor(server.port()));
    ASSERT_TRUE(h.installAndStart());
    for (int attempt = 1; attempt <= 2; ++attempt) {
      SCOPED_TRACE(attempt);
      openLoginAndType(h);
      submitAndExpectTheError(h);
    }
  }
}

// The login succeeds; the synchronisation that follows it is cut short.
TEST_P(ClosedConnectionJourney, SynchronisationAgainstAServerThatClosesEarly) {
  const std::string loggedIn = "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\ncookie=s3ss10n42\n";
  for (const Cut& cut : cuts()) {
    SCOPED_TRACE(cut.name);
    ScriptedServer server(std::vector<Route>{{"/services/userlogin", {send(loggedIn)}}, {"", cut.answer}});
    Handset h(GetParam(), "wifi", hostsFor(server.port()));
    ASSERT_TRUE(h.installAndStart());
    openLoginAndType(h);
    submitAndExpectTheError(h);
    // "同步" again: the login page comes back filled in (the session was
    // never confirmed by an exchange); its "确定" tries once more.
    Picture before = h.screenshot();
    ASSERT_TRUE(h.ok("menu 32856"));
    h.wait(300);
    if (h.window("LexoraLoginPage")) {
      ASSERT_TRUE(h.ok("softkey left"));
    }
    EXPECT_TRUE(popupOnTop(h, before, kNoNetwork));
    EXPECT_TRUE(popupDismissed(h));
    EXPECT_TRUE(h.window("LexoraWordbookPage"));
  }
}

// A search cut short: the same popup, not a wait bar that just vanishes,
// and the offline entry of the query on the page.
TEST_P(ClosedConnectionJourney, SearchAgainstAServerThatClosesEarly) {
  for (const Cut& cut : cuts()) {
    SCOPED_TRACE(cut.name);
    ScriptedServer server(std::vector<Route>{{"", cut.answer}});
    Handset h(GetParam(), "wifi", hostsFor(server.port()));
    ASSERT_TRUE(h.installAndStart());
    ASSERT_TRUE(h.search("hello"));
    Picture before = h.screenshot();
    ASSERT_TRUE(h.key("Return"));
    EXPECT_TRUE(popupOnTop(h, before, kNoNetwork));
    EXPECT_TRUE(popupDismissed(h));
    EXPECT_NE(h.html(6002).find("hello"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ClosedConnectionJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
