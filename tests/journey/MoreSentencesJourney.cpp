// "更多例句" on a long online entry: the reader scrolls down to the link,
// taps it, the further sentences come into the page, and the page stays
// where the reader had it: everything above the link is drawn where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "journey/Checks.h"
#include "journey/SentenceFolder.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;
using platform::Rect;

constexpr int kView = 6002;
constexpr int kToggle = 6005;
constexpr int kList = 6003;

// Thirty sentences of "apple", the first three long, so that the entry is
// taller than the view on both screens and the server has more to give.
std::vector<std::pair<std::string, std::string>> appleSentences() {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 1; i <= 30; ++i) {
    std::string english = "Sentence " + std::to_string(i) + " holds an apple";
    std::string chinese = "第" + std::to_string(i) + "句有一个苹果";
    if (i <= 3)
      for (int k = 0; k < 6; ++k) {
        english += ", and the apple is red and round and sweet";
        chinese += "，这个苹果又红又圆又甜";
      }
    out.emplace_back(english + ".", chinese + "。");
  }
  return out;
}

// The link's text as drawn: the first run of rows from the top of `area`
// that hold pixels of the page's link colour, the middle of those pixels
// and the run's top row. At the entry's end only sentences (dark text) lie
// above the link, and the logo below it may share its colour. x = -1 when
// none shows.
struct Drawn {
  int x = -1, y = -1, top = -1;
};

Drawn firstLink(const Picture& shot, const Rect& area) {
  const platform::gdi::Color link = platform::gdi::rgb(0x1f, 0x5d, 0x99);
  auto rowHasLink = [&](int y) { return shot.pixelsNear(link, {area.left, y, area.right, y + 1}, 24) > 0; };
  int top = area.top;
  while (top < area.bottom && !rowHasLink(top)) ++top;
  if (top == area.bottom) return {};
  int bottom = top;
  while (bottom + 1 < area.bottom && rowHasLink(bottom + 1)) ++bottom;
  long sumX = 0, n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (shot.pixelsNear(link, {x, y, x + 1, y + 1}, 24)) sumX += x, ++n;
  return {static_cast<int>(sumX / n), (top + bottom) / 2, top};
}

class MoreSentencesJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(MoreSentencesJourney, MoreSentencesComeInWithoutMovingThePage) {
  SentenceFolder folder(appleSentences());
  ReferenceServer server(folder.serverOptions());
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("apple"));
  ASSERT_TRUE(h.key("Return"));
  ASSERT_TRUE(h.waitUntil([&] { return h.html(kView).find("Sentence 3 holds") != std::string::npos; }));
  ASSERT_NE(h.html(kView).find("更多例句"), std::string::npos);
  ASSERT_EQ(h.html(kView).find("Sentence 4 holds"), std::string::npos);
  ASSERT_TRUE(h.waitUntilSettled());  // the search and the day's page update answered

  // The list folds away; the reader drags the page up until its end shows.
  if (auto t = h.control(kToggle); t && h.window("STATIC", kList)) {
    ASSERT_TRUE(h.tapCentre(*t));
  }
  auto view = h.window("STATIC", kView);
  ASSERT_TRUE(view);
  const int scale = GetParam().dpi / 96;
  // Inside the view's frame (2 px), left of its scroll bar, right of the toggle.
  const Rect page{view->left + 2 + 14 * scale, view->top + 2, view->right - 2 - 5 * scale, view->bottom - 2};
  const int x = (page.left + page.right) / 2;
  for (int i = 0; i < 8; ++i)
    ASSERT_TRUE(h.ok("drag " + std::to_string(x) + " " + std::to_string(page.bottom - 10) + " " + std::to_string(x) +
                     " " + std::to_string(page.top + 10)));
  h.wait(300);
  const Picture before = h.screenshot();
  const Drawn link = firstLink(before, page);
  ASSERT_NE(link.x, -1) << "the link is not on the screen";
  // Above the link's line: its glyphs' top less the line's own spacing.
  const int linkTop = link.top - 4 * scale;
  ASSERT_GT(linkTop - page.top, 40 * scale) << "the page was not scrolled to its end";
  ASSERT_GT(before.distinctColours({page.left, page.top, page.right, linkTop}), 2) << "sentences above the link";

  ASSERT_TRUE(h.tap(link.x, link.y));
  ASSERT_TRUE(h.waitUntil([&] { return h.html(kView).find("Sentence 20 holds") != std::string::npos; }));
  ASSERT_TRUE(h.waitUntilSettled());
  const Picture after = h.screenshot();
  EXPECT_EQ(after.changedPixels(before, {page.left, page.top, page.right, linkTop}), 0)
      << "the page moved: what was above the link is drawn elsewhere (rows " << page.top << "-" << linkTop << ")";
  // Where the link was, the fourth sentence now reads.
  EXPECT_GT(after.changedPixels(before, {page.left, linkTop, page.right, page.bottom}), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, MoreSentencesJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
