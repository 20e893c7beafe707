// "最小化" sends the program to the background; a second launch brings it
// back exactly as it was: the frame, its bars and the page, pixel for
// pixel.
#include <gtest/gtest.h>

#include "journey/Checks.h"

namespace journey {
namespace {

class MinimiseJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(MinimiseJourney, ASecondLaunchRestoresTheScreenAsItWas) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("apple"));
  const std::string page = h.html(6002);
  ASSERT_NE(page.find("apple"), std::string::npos);
  Picture before = h.screenshot();
  const std::size_t shownBefore = h.topLevels().size();

  ASSERT_TRUE(h.ok("softkey left"));  // 最小化
  h.wait(200);
  EXPECT_TRUE(h.topLevels().empty()) << "the program and its bars left the screen";
  const platform::Rect whole{0, 0, GetParam().width, GetParam().height};
  EXPECT_GT(h.screenshot().changedPixels(before, whole), whole.width() * whole.height() / 2);

  EXPECT_EQ(h.launchAgain(), 0);
  ASSERT_TRUE(h.waitUntil([&] { return mainWindow(h) && mainWindow(h)->visible; }, 5000));
  h.wait(200);
  EXPECT_EQ(h.topLevels().size(), shownBefore);
  EXPECT_EQ(h.screenshot().changedPixels(before, whole), 0) << "the screen is not as it was";
  EXPECT_EQ(h.html(6002), page);
  // And it is in use again: the keys reach the search box.
  ASSERT_TRUE(h.key("End"));
  ASSERT_TRUE(h.type("s"));
  auto box = h.window("EDIT", 2);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "apples");
}

INSTANTIATE_TEST_SUITE_P(Screens, MinimiseJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
