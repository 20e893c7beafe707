// What the reference server answers, as a user sees it on the handset: the
// online entry of a word shows the phonetic pictures of its offline entry
// and every line of it, also for a word the word lists hold twice ("address"
// is in both lists, "china" has a case twin); the translation page renders a
// phrase the word lists hold as that phrase, not word by word.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "journey/Checks.h"
#include "support/ReferenceServer.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;

constexpr int kEntryView = 6002;
constexpr int kTranslationInput = 6011;
constexpr int kTranslationOutput = 6012;
constexpr int kTranslateButton = 6014;

// The phonetic pictures of a shown page: its first phonetic span.
std::string phoneticPictures(const std::string& page) {
  const std::string open = "<span style=\"vertical-align: middle\">";
  std::size_t at = page.find(open);
  if (at == std::string::npos) return {};
  at += open.size();
  return page.substr(at, page.find("</span>", at) - at);
}

// The texts of the page's list items, in order.
std::vector<std::string> listItems(const std::string& page) {
  std::vector<std::string> items;
  for (std::size_t at = page.find("<li>"); at != std::string::npos; at = page.find("<li>", at)) {
    at += 4;
    items.push_back(page.substr(at, page.find("</li>", at) - at));
  }
  return items;
}

// The text of the framed box `id`: the edit control that lies inside it.
std::string boxText(Handset& h, int id) {
  auto box = h.control(id);
  if (!box) return {};
  for (const WindowLine& w : h.tree())
    if (w.className == "EDIT" && w.visible && w.left >= box->left && w.right <= box->right &&
        w.top >= box->top && w.bottom <= box->bottom)
      return w.text;
  return {};
}

// The frame's translation tab: of the visible windows with id 1 right below
// the main window (the pages below it reuse the id), the shortest one.
std::optional<WindowLine> translationTab(Handset& h) {
  std::optional<WindowLine> tab;
  for (const WindowLine& w : h.tree())
    if (w.depth == 2 && w.id == 1 && w.visible && w.className == "STATIC" &&
        (!tab || w.bottom - w.top < tab->bottom - tab->top))
      tab = w;
  return tab;
}

class ServerDataJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(ServerDataJourney, TheOnlineEntryHoldsTheOfflineOne) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(h.installAndStart());
  for (const std::string word : {"address", "china"}) {
    SCOPED_TRACE(word);
    // The day's page update follows the first search; its wait bar takes the taps.
    ASSERT_TRUE(h.waitUntilSettled());
    auto box = h.window("EDIT", 2);
    ASSERT_TRUE(box);
    ASSERT_TRUE(h.tapCentre(*box));
    ASSERT_TRUE(h.key("End"));
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(h.key("BackSpace"));
    ASSERT_TRUE(h.search(word));
    const std::string offline = h.html(kEntryView);
    ASSERT_NE(offline.find("app:cx:LX_search"), std::string::npos) << "the offline entry is shown";
    ASSERT_TRUE(h.key("Return"));
    ASSERT_TRUE(h.waitUntil([&] { return h.html(kEntryView).find("app:fy:LX_speech") != std::string::npos; },
                            30000))
        << server.log();
    const std::string online = h.html(kEntryView);
    EXPECT_FALSE(phoneticPictures(offline).empty());
    EXPECT_EQ(phoneticPictures(online), phoneticPictures(offline));
    const std::vector<std::string> shown = listItems(online);
    for (const std::string& line : listItems(offline))
      EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << line << " is not online";
  }
}

TEST_P(ServerDataJourney, APhraseIsTranslatedAsAPhrase) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(h.installAndStart());
  auto tab = translationTab(h);
  ASSERT_TRUE(tab);
  ASSERT_TRUE(h.tapCentre(*tab));
  auto input = h.control(kTranslationInput);
  auto button = h.control(kTranslateButton);
  ASSERT_TRUE(input && button);
  ASSERT_TRUE(h.tapCentre(*input));
  ASSERT_TRUE(h.type("Good morning, thank you very much"));
  ASSERT_TRUE(h.tapCentre(*button));
  ASSERT_TRUE(h.waitUntil([&] { return !boxText(h, kTranslationOutput).empty(); }, 30000)) << server.log();
  EXPECT_EQ(boxText(h, kTranslationOutput), "早上好, 非常感谢");
}

INSTANTIATE_TEST_SUITE_P(Screens, ServerDataJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
