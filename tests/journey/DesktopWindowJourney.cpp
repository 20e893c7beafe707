// The handset in its real SDL window on an X desktop with a window
// manager. "最小化" iconifies the window; restoring it from the desktop, or
// a second launch, brings the program back as it was; what the window
// shows is what the program drew, popups included. Pixels are read from
// the X server, not from the program.
#include <gtest/gtest.h>

#include "journey/Checks.h"
#include "journey/Desktop.h"

namespace journey {
namespace {

// Pixels of the program's screen that the desktop window does not show as
// drawn (the window shows the screen at `scale`, each pixel a square).
int notShown(const Picture& desktop, int left, int top, const Picture& screen, int scale) {
  int wrong = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      int dx = left + x * scale, dy = top + y * scale;
      if (dx >= desktop.width() || dy >= desktop.height()) {
        ++wrong;
        continue;
      }
      platform::gdi::Color a = desktop.at(dx, dy), b = screen.at(x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++wrong;
    }
  return wrong;
}

class DesktopWindowJourney : public ::testing::TestWithParam<Screen> {
protected:
  void SetUp() override {
    if (!desktop_.running()) GTEST_SKIP() << "no X server with a window manager here";
    options_.headless = false;
    options_.display = desktop_.display();
    options_.environment = {"LEXORA_SCALE=" + std::string(GetParam().width <= 320 ? "2" : "1")};
  }
  int scale() const { return GetParam().width <= 320 ? 2 : 1; }
  // The desktop window shows exactly the program's screen.
  ::testing::AssertionResult windowShowsTheScreen(Handset& h, const std::string& window) {
    int l = 0, t = 0, r = 0, b = 0;
    if (!desktop_.geometry(window, l, t, r, b)) return ::testing::AssertionFailure() << "no window geometry";
    Picture screen = h.screenshot();
    Picture shown = desktop_.capture();
    int wrong = notShown(shown, l, t, screen, scale());
    if (wrong > screen.width() * screen.height() / 1000)
      return ::testing::AssertionFailure() << wrong << " pixels of the screen are not in the window";
    return ::testing::AssertionSuccess();
  }

  Desktop desktop_;
  e2e::ProgramUnderTest::StartOptions options_;
};

TEST_P(DesktopWindowJourney, MinimiseIconifiesAndRestoringBringsTheProgramBack) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart(options_));
  const std::string window = desktop_.findWindow("Lexora handset");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(h.search("apple"));
  h.wait(300);
  Picture before = h.screenshot();
  EXPECT_TRUE(windowShowsTheScreen(h, window));

  // 最小化: the window goes to the desktop's icons, not a grey screen.
  ASSERT_TRUE(h.ok("softkey left"));
  EXPECT_TRUE(desktop_.waitIconified(window, true));
  // Restored from the desktop, as a click in a task bar does.
  ASSERT_TRUE(desktop_.activate(window));
  EXPECT_TRUE(desktop_.waitIconified(window, false));
  ASSERT_TRUE(h.waitUntil([&] { auto m = mainWindow(h); return m && m->visible; }, 5000));
  h.wait(300);
  const platform::Rect whole{0, 0, GetParam().width, GetParam().height};
  EXPECT_EQ(h.screenshot().changedPixels(before, whole), 0) << "the program is not as it was";
  EXPECT_TRUE(windowShowsTheScreen(h, window));

  // Minimised again, a second launch brings it back too.
  ASSERT_TRUE(h.ok("softkey left"));
  EXPECT_TRUE(desktop_.waitIconified(window, true));
  EXPECT_EQ(h.launchAgain(options_), 0);
  EXPECT_TRUE(desktop_.waitIconified(window, false));
  ASSERT_TRUE(h.waitUntil([&] { auto m = mainWindow(h); return m && m->visible; }, 5000));
  h.wait(300);
  EXPECT_EQ(h.screenshot().changedPixels(before, whole), 0);
  EXPECT_TRUE(windowShowsTheScreen(h, window));

  // A popup after a failed request is on top in the real window as well.
  Picture beforePopup = h.screenshot();
  ASSERT_TRUE(h.key("Return"));
  EXPECT_TRUE(popupOnTop(h, beforePopup, "暂时无法访问网络"));
  EXPECT_TRUE(windowShowsTheScreen(h, window));
  EXPECT_TRUE(popupDismissed(h));
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopWindowJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
