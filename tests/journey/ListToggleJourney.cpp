// The list toggle at the result view's left edge, as a user sees and taps
// it: its arrow points the way the list moves, the page's text, bullets and
// list numbers stay clear of it, and a tap a few pixels beside it still
// opens or closes the list while a tap farther out is the page's.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "journey/Checks.h"
#include "journey/SentenceFolder.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;
using platform::Rect;

constexpr int kToggle = 6005;
constexpr int kView = 6002;
constexpr int kList = 6003;


// The arrow's ink inside the toggle: the pixels darker than the tab's frame
// and its pale fill, their bounds, and how much ink (by darkness, as a
// small screen draws the arrow's edges half-tone) lies left and right of
// the bounds' middle.
struct Ink {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  int leftOfMiddle = 0, rightOfMiddle = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

int darkness(platform::gdi::Color c) { return std::max(0, 200 - std::max({c.r, c.g, c.b})); }

Ink arrowInk(const Picture& shot, const Rect& toggle) {
  Ink ink;
  for (int y = toggle.top; y < toggle.bottom; ++y)
    for (int x = toggle.left; x < toggle.right; ++x)
      if (darkness(shot.at(x, y)) > 0) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  const int twiceMiddle = ink.left + ink.right;
  for (int y = toggle.top; y < toggle.bottom; ++y)
    for (int x = toggle.left; x < toggle.right; ++x) {
      if (2 * x < twiceMiddle) ink.leftOfMiddle += darkness(shot.at(x, y));
      if (2 * x > twiceMiddle) ink.rightOfMiddle += darkness(shot.at(x, y));
    }
  return ink;
}

bool listShown(Handset& h) { return h.window("STATIC", kList).has_value(); }

enum class Side { Right, Left, Above };

class ListToggleJourney : public ::testing::TestWithParam<Screen> {
protected:
  int scale() const { return GetParam().dpi / 96; }
  // Taps `px` pixels outside the toggle's rectangle as the screen shows it
  // now, level with its middle (or above its middle column).
  bool tapBeside(Side side, int px) {
    auto t = h.control(kToggle);
    if (!t) return false;
    const int midX = (t->left + t->right) / 2, midY = (t->top + t->bottom) / 2;
    switch (side) {
      case Side::Right: return h.tap(t->right - 1 + px, midY);
      case Side::Left: return h.tap(t->left - px, midY);
      case Side::Above: return h.tap(midX, t->top - px);
    }
    return false;
  }
  Handset h{GetParam(), "none"};
};

// The list opens to the right and folds away to the left: with the list
// shown the arrow points left, with it hidden right. Either arrow is wider
// than tall, and more of its ink lies on the side of its head.
TEST_P(ListToggleJourney, TheArrowPointsTheWayTheListMoves) {
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("ab"));
  ASSERT_TRUE(listShown(h));
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "list shown" : "list hidden");
    auto t = h.control(kToggle);
    ASSERT_TRUE(t);
    const Picture shot = h.screenshot();
    const Ink ink = arrowInk(shot, rectOf(*t));
    ASSERT_GE(ink.right, 0) << "no arrow drawn";
    EXPECT_GT(ink.width(), ink.height()) << "the arrow points sideways";
    const int headSide = shown ? ink.leftOfMiddle : ink.rightOfMiddle;
    const int tailSide = shown ? ink.rightOfMiddle : ink.leftOfMiddle;
    EXPECT_GT(headSide, tailSide) << "its head points " << (shown ? "left" : "right");
    if (shown) {
      ASSERT_TRUE(h.tapCentre(*t));
      ASSERT_FALSE(listShown(h));
    }
  }
}

// Three pixels beside the toggle (right of it, above it) still count. Well
// right of it the tap is the page's (the view takes the focus and the list
// stays closed), and left of it, over the shown list, the list's.
TEST_P(ListToggleJourney, ATapBesideTheToggleOpensAndClosesTheList) {
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("ab"));
  ASSERT_TRUE(listShown(h));
  struct Step {
    const char* name;
    Side side;
    int px;
    bool shownAfter;
  };
  const Step steps[] = {
      {"3 px right, list shown", Side::Right, 3, false},
      {"3 px right, list hidden", Side::Right, 3, true},
      {"3 px left, on the list", Side::Left, 3, true},
      {"3 px above", Side::Above, 3, false},
      {"well right, list hidden", Side::Right, 10 * scale(), false},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(tapBeside(s.side, s.px)) << s.name;
    h.wait(100);
    EXPECT_EQ(listShown(h), s.shownAfter) << s.name;
  }
}

// A page with headings, bulleted and numbered lists: every mark the page
// draws lies right of the toggle, on the rows beside it and on all others.
TEST_P(ListToggleJourney, ThePageIsNotUnderTheToggle) {
  std::vector<std::pair<std::string, std::string>> sentences;
  for (int i = 1; i <= 5; ++i)
    sentences.emplace_back("I eat apple number " + std::to_string(i) + ".", "我吃第" + std::to_string(i) + "个苹果。");
  SentenceFolder folder(sentences);
  ReferenceServer server(folder.serverOptions());
  ASSERT_NE(server.port(), 0);
  Handset online(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(online.installAndStart());
  ASSERT_TRUE(online.search("apple"));
  ASSERT_TRUE(online.key("Return"));
  ASSERT_TRUE(online.waitUntil([&] { return online.html(kView).find("apple number 3") != std::string::npos; }));
  // The day's page update follows the search; while its wait bar shows,
  // the pages take no taps.
  ASSERT_TRUE(online.waitUntilSettled());
  const std::string page = online.html(kView);
  for (const char* mark : {"<ul>", "<ol>", "class=\"title\""}) ASSERT_NE(page.find(mark), std::string::npos) << mark;
  // The list folded away, the view at its full width.
  auto t = online.control(kToggle);
  ASSERT_TRUE(t);
  if (listShown(online)) {
    ASSERT_TRUE(online.tapCentre(*t));
  }
  ASSERT_FALSE(listShown(online));
  t = online.control(kToggle);
  auto view = online.window("STATIC", kView);
  ASSERT_TRUE(t && view);
  online.wait(300);
  const Picture shot = online.screenshot();
  // The page's marks: whatever is not white inside the view's frame (2 px)
  // and left of its scroll bar, the toggle's own pixels left out.
  const Rect inside{view->left + 2, view->top + 2, view->right - 2 - 5 * scale(), view->bottom - 2};
  const Rect toggle = rectOf(*t);
  int leftmost = INT_MAX, leftmostY = -1, marks = 0;
  for (int y = inside.top; y < inside.bottom; ++y)
    for (int x = inside.left; x < inside.right; ++x) {
      if (toggle.contains({x, y}) || shot.at(x, y) == platform::gdi::kWhite) continue;
      if (x < leftmost) leftmost = x, leftmostY = y;
      ++marks;
    }
  ASSERT_GT(marks, 0);
  if (leftmost < toggle.right + 2 * scale()) {
    const auto c = shot.at(leftmost, leftmostY);
    std::string windows;
    for (const WindowLine& w : online.tree()) windows += "\n  " + describe(w);
    ADD_FAILURE() << "the page starts under the toggle: a mark at (" << leftmost << ", " << leftmostY << ") colour "
                  << int(c.r) << "," << int(c.g) << "," << int(c.b) << "; toggle " << describe(*t) << "; windows:"
                  << windows;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ListToggleJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
