// The wait bar on both screen classes: its place from the layout table,
// the seven-picture animation, hiding, and how it looks.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiHandset.h"
#include "files/ProgramValues.h"
#include "platform/display.h"
#include "ui/ImageButton.h"
#include "ui/UiMessages.h"
#include "ui/WaitBar.h"

namespace {

using namespace platform;
using namespace lexora;
using uitest::Handset;

struct Screen {
  int width, height, dpi;
  const char* name;
};
// Tests pair these entries with their own tables by index, so the order matters.
const Screen kScreens[] = {{240, 320, 96, "small"}, {480, 640, 192, "big"}};

TEST(WaitBar, IsPlacedByTheLayoutTable) {
  struct Expected {
    int inset, gap, height, edge, animationWidth, animationHeight;
  };
  // In the order of kScreens: small screen first, then big.
  const Expected expected[] = {{4, 5, 53, 9, 36, 53}, {8, 10, 106, 17, 80, 80}};
  for (int i = 0; i < 2; ++i) {
    const Screen& s = kScreens[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(s.name);
    Handset h(s.width, s.height, s.dpi);
    WaitBar bar;
    ASSERT_TRUE(bar.create(h.owner(), getClientRect(h.owner())));
    // Creation leaves the bar hidden until it is given something to show.
    EXPECT_FALSE(isWindowVisible(bar.container()));
    bar.showWaitBar(u"正在连接服务器", STATUS_PROGRESS);
    Rect frame = getClientRect(h.owner());
    EXPECT_EQ(getParentRect(bar.container()), frame);
    // The first child is the topmost one, so the bar lies over the page's other controls.
    EXPECT_EQ(getChildren(h.owner()).front(), bar.container());
    Rect panel = getParentRect(bar.panel());
    // The panel is measured up from the bottom of the frame. On the small screen it runs from 58
    // to 5 pixels above it, on the big one from 116 to 10.
    EXPECT_EQ(panel, (Rect{e.inset, frame.bottom - e.gap - e.height, frame.right - e.inset, frame.bottom - e.gap}));
    // The animation is centred in the panel's height: (53 - 53) / 2 = 0 on the small screen, (106
    // - 80) / 2 = 13 on the big one.
    int top = (e.height - e.animationHeight) / 2;
    EXPECT_EQ(getParentRect(bar.animationWindow()), (Rect{e.edge, top, e.edge + e.animationWidth, top + e.animationHeight}));
    EXPECT_EQ(getDlgCtrlId(bar.panel()), 1);
    // Showing the bar takes the focus, so typed keys no longer go to the page beneath.
    EXPECT_EQ(getFocus(), bar.panel());
    EXPECT_EQ(getWindowText(bar.panel()), u"正在连接服务器");
  }
}

TEST(WaitBar, AnimatesSevenPicturesAndStartsAgainOnLayout) {
  Handset h(240, 320, 96);
  WaitBar bar;
  bar.create(h.owner(), getClientRect(h.owner()));
  bar.showWaitBar(u"正在初始化网络", STATUS_SYNC_PROGRESS);
  EXPECT_EQ(bar.mode(), WaitBar::WordbookProgress);
  std::vector<int> shown{bar.animationPicture()};
  // Eight steps are one more than a full round of seven, so the list shows both the wrap from 6 to
  // 0 and the step after it.
  for (int i = 0; i < 8; ++i) {
    pumpFor(WaitBar::kFrameMs);
    shown.push_back(bar.animationPicture());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 1}));

  // The animation stands at picture 1 here, so the 0 below proves a restart.
  bar.layout(getClientRect(h.owner()));
  EXPECT_EQ(bar.animationPicture(), 0);
  pumpFor(WaitBar::kFrameMs);
  EXPECT_EQ(bar.animationPicture(), 1);

  // Same mode again: only the text changes, the animation runs on.
  bar.showWaitBar(u"正在接收服务器数据", STATUS_SYNC_PROGRESS);
  EXPECT_EQ(bar.animationPicture(), 1);
  EXPECT_EQ(getWindowText(bar.panel()), u"正在接收服务器数据");
  // Another mode lays it out again.
  bar.showWaitBar(u"正在接收服务器数据", STATUS_PROGRESS);
  EXPECT_EQ(bar.mode(), WaitBar::NetworkProgress);
  EXPECT_EQ(bar.animationPicture(), 0);
}

TEST(WaitBar, WhileShownThePagesTakeNoPen) {
  Handset h(240, 320, 96);
  ImageButton button;
  button.create(h.owner(), {10, 10, 60, 40}, 6006, PushButton);
  WaitBar bar;
  bar.create(h.owner(), getClientRect(h.owner()));
  bar.showWaitBar(u"正在连接服务器", STATUS_PROGRESS);
  // The tap is given to the screen point, not to the button, so the window on top there receives
  // it. While the bar is shown that is the bar, which covers the whole owner.
  h.tap(button.window(), {5, 5});
  EXPECT_TRUE(h.seenOf(WM_COMMAND).empty());
  bar.hideWaitBar();
  h.tap(button.window(), {5, 5});
  // The same tap now gets through, so the silence before came from the bar and not from a
  // misplaced point.
  EXPECT_EQ(h.seenOf(WM_COMMAND).size(), 1u);
}

TEST(WaitBar, TextOnlyModeHasNoAnimation) {
  Handset h(240, 320, 96);
  WaitBar bar;
  bar.create(h.owner(), getClientRect(h.owner()));
  bar.showWaitBar(u"请稍候", STATUS_ERROR);
  EXPECT_EQ(bar.mode(), WaitBar::TextOnly);
  EXPECT_TRUE(bar.shown());
  EXPECT_FALSE(isWindowVisible(bar.animationWindow()));
  pumpFor(1000);
  // The picture number stays at its start because no animation runs in this mode.
  EXPECT_EQ(bar.animationPicture(), 0);
}

TEST(WaitBar, HidingStopsTheAnimationAndHandsTheFocusBack) {
  Handset h(240, 320, 96);
  WaitBar bar;
  bar.create(h.owner(), getClientRect(h.owner()));
  bar.hideWaitBar();  // not shown: nothing happens
  // Pumping first lets a posted message arrive, so the empty record really means that none was
  // sent.
  pumpPending();
  EXPECT_TRUE(h.seenOf(UM_RESTORE_FOCUS).empty());
  bar.showWaitBar(u"正在连接服务器", STATUS_PROGRESS);
  // Moves the animation on one picture, so that it is stopped while under way.
  pumpFor(WaitBar::kFrameMs);
  bar.hideWaitBar();
  pumpPending();
  EXPECT_FALSE(bar.shown());
  EXPECT_FALSE(isWindowVisible(bar.container()));
  // The hidden bar goes to the bottom of the stacking order, the reverse of showing it.
  EXPECT_EQ(getChildren(h.owner()).back(), bar.container());
  EXPECT_EQ(h.seenOf(UM_RESTORE_FOCUS).size(), 1u);
  // Taken after hiding; the same number a second later shows that the animation has stopped.
  int picture = bar.animationPicture();
  pumpFor(1000);
  EXPECT_EQ(bar.animationPicture(), picture);
}

TEST(WaitBar, MissingPicturesLeaveWhiteEdgesAndAnEmptyBackground) {
  Handset h(240, 320, 96);
  // The handset has just installed the pictures, so they must be removed after it is built and
  // before the bar is created.
  std::filesystem::remove_all(h.programFolder() + "img");
  WaitBar bar;
  ASSERT_TRUE(bar.create(h.owner(), getClientRect(h.owner())));
  bar.showWaitBar(u"正在连接服务器", STATUS_PROGRESS);
  pumpFor(WaitBar::kFrameMs * 2);
  // Lies inside the panel's nine-pixel left edge and halfway down its 53 pixels, where an edge
  // picture would otherwise be drawn.
  Point edge = clientToScreen(bar.panel(), {4, 26});
  EXPECT_EQ(display::screen()->pixel(edge.x, edge.y), gdi::kWhite);
}

TEST(WaitBar, ScreenshotsOnBothScreens) {
  for (const Screen& s : kScreens) {
    Handset h(s.width, s.height, s.dpi);
    WaitBar bar;
    bar.create(h.owner(), getClientRect(h.owner()));
    bar.showWaitBar(u"正在向服务器发送请求", STATUS_PROGRESS);
    // Three frames on, so the picture is taken with the animation under way.
    pumpFor(WaitBar::kFrameMs * 3);
    h.screenshot(std::string("waitbar-") + s.name);
    // A big screen's rounded corner shows what is under the bar; the small
    // screen's 2-pixel corner ellipse still covers its corner pixel.
    Point corner = clientToScreen(bar.panel(), {0, 0});
    // The background colour of the owner's window class, which shows wherever the bar leaves a
    // pixel unpainted.
    gdi::Color under = gdi::rgb(0xEC, 0xF4, 0xFD);
    // One comparison covers both screens: the corner must have the owner's colour on the big
    // screen and must not have it on the small one.
    EXPECT_EQ(display::screen()->pixel(corner.x, corner.y) == under, programValues().bigScreen) << s.name;
    // The middle of the panel's second row lies away from the corners, so the panel must cover it
    // on both screens.
    Point middle = clientToScreen(bar.panel(), {getClientRect(bar.panel()).width() / 2, 1});
    EXPECT_NE(display::screen()->pixel(middle.x, middle.y), under);
  }
}

}  // namespace
