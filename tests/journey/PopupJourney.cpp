// Every popup kind, after each network path that raises one: the popup is
// the topmost window, drawn over its rectangle, with its text in 1013; its
// soft key leaves the program usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "journey/Checks.h"
#include "support/ReferenceServer.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;
using lexora::test::ReferenceServerOptions;

class PopupJourney : public ::testing::TestWithParam<Screen> {};

std::string boxText(Handset& h) {
  auto box = h.window("EDIT", 2);
  return box ? box->text : std::string();
}

TEST_P(PopupJourney, NoDataConnectionShowsTheErrorOverTheSearch) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("hello"));
  Picture before = h.screenshot();
  ASSERT_TRUE(h.key("Return"));
  EXPECT_TRUE(popupOnTop(h, before, "暂时无法访问网络"));
  EXPECT_TRUE(popupDismissed(h));
  // The keys reach the search box again.
  ASSERT_TRUE(h.key("End"));
  ASSERT_TRUE(h.type("s"));
  EXPECT_EQ(boxText(h), "hellos");
}

// The version check as the day's first request: the page update follows
// it while its popup is open, and the popup stays on top through it.
TEST_P(PopupJourney, VersionCheckPopupStaysOnTopThroughThePageUpdate) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(h.installAndStart());
  Picture before = h.screenshot();
  ASSERT_TRUE(h.ok("menu 32776"));  // 检查更新
  EXPECT_TRUE(popupOnTop(h, before, "未发现新版本"));
  ASSERT_TRUE(h.waitUntil([&] { return server.log().find("/pageupdate") != std::string::npos; }));
  h.wait(1000);  // its answer in, the wait bar gone, the focus handed back
  EXPECT_TRUE(popupOnTop(h, before, "未发现新版本")) << "after the page update";
  EXPECT_TRUE(popupDismissed(h));
}

// A newer version asks first; confirming hands the download to the browser.
TEST_P(PopupJourney, NewVersionQuestionOnTopAndItsConfirmation) {
  char folder[] = "/tmp/lexora-portal-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::filesystem::create_directories(std::string(folder) + "/portal");
  std::ofstream(std::string(folder) + "/portal/portal.ini")
      << "[softupdate]\nlatestversion = 1.0.1\ndownloadurl = http://www.lexora.test/download/LexoraDict.cab\n";
  {
    ReferenceServerOptions options;
    options.data = {std::string(LEXORA_SOURCE_DIR) + "/data/dictionary", folder};
    ReferenceServer server(options);
    ASSERT_NE(server.port(), 0);
    Handset h(GetParam(), "wifi", server.hostsSection());
    ASSERT_TRUE(h.installAndStart());
    Picture before = h.screenshot();
    ASSERT_TRUE(h.ok("menu 32776"));
    EXPECT_TRUE(popupOnTop(h, before, "发现新版本，是否立即下载?"));
    EXPECT_TRUE(popupDismissed(h));  // its left key confirms
    auto launched = h.command("launched");
    ASSERT_GE(launched.size(), 2u);
    EXPECT_NE(launched[1].find("http://www.lexora.test/download/LexoraDict.cab"), std::string::npos) << launched[1];
  }
  std::filesystem::remove_all(folder);
}

// The wordbook's login: an unknown user, a wrong password, then success —
// each result popup on top, each leaving the program usable.
TEST_P(PopupJourney, LoginResultsEachOnTop) {
  ReferenceServerOptions options;
  options.autoRegister = false;
  options.accounts = {{"carol", "right"}};
  ReferenceServer server(options);
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(h.installAndStart());
  auto tab = h.window("STATIC", 2);  // the wordbook tab
  ASSERT_TRUE(tab);
  ASSERT_TRUE(h.tapCentre(*tab));
  struct Attempt { const char* name; const char* password; const char* result; };
  const Attempt attempts[] = {{"nobody", "secret", "用户名或密码错误"},
                              {"carol", "wrong", "用户名或密码错误"},
                              {"carol", "right", "单词本同步成功"}};
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.result);
    if (!h.window("LexoraLoginPage")) {
      ASSERT_TRUE(h.ok("menu 32856"));  // 同步
    }
    ASSERT_TRUE(h.typeLogin(a.name, a.password));
    Picture before = h.screenshot();
    ASSERT_TRUE(h.ok("softkey left"));  // 确定
    EXPECT_TRUE(popupOnTop(h, before, a.result));
    EXPECT_TRUE(popupDismissed(h));
  }
}

// "详细" in the word detail view searches online; without a connection the
// error popup comes over the dictionary page.
TEST_P(PopupJourney, FailedLookUpAfterDetailShowsTheErrorOnTop) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("apple"));
  ASSERT_TRUE(h.ok("menu 32867"));  // 添加到单词本
  ASSERT_TRUE(h.openFirstWordbookRow());
  auto rows = h.items(6020);
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows[0].substr(0, 5), "apple");
  Picture before = h.screenshot();
  ASSERT_TRUE(h.ok("softkey left"));  // 详细
  EXPECT_TRUE(popupOnTop(h, before, "暂时无法访问网络"));
  EXPECT_TRUE(popupDismissed(h));
  EXPECT_EQ(boxText(h), "apple");
}

INSTANTIATE_TEST_SUITE_P(Screens, PopupJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
