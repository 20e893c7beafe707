// trackPopupMenu as the user drives it: pen and keys inside the modal loop,
// closing by Escape, a tap outside or a quit, submenus, placement on the
// screen, and the soft-key bars' right key.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/menubar.h"
#include "platform/resource.h"
#include "support/HeadlessHandset.h"

using namespace platform;
using namespace platform::menu;

namespace {

// Runs popup menus in their modal loop and feeds them pen and key input from inside it. Because
// tracking blocks until the menu closes, the input is queued beforehand as a call that the loop
// itself picks up; a further step that depends on the first one's effect is queued from within
// that call. The owner window logs the messages of interest in a shared list, which the tests
// compare with the value tracking returned. A derived fixture adds a soft-key bar and opens its
// popup through the bar's right key.
struct Seen {
  std::uint32_t msg;
  WParam w;
};
std::vector<Seen> gSeen;

// WM_LBUTTONDOWN is logged to catch a tap that leaks through the menu to the window below.
LResult ownerProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_INITMENUPOPUP || msg == WM_COMMAND || msg == WM_LBUTTONDOWN) gSeen.push_back({msg, w});
  return defWindowProc(h, msg, w, l);
}

class Track : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(lexora::test::openHeadlessHandset());
    ASSERT_TRUE(registerClass({.name = "owner", .proc = ownerProc, .background = 0xFFFFFF}));
    owner = createWindow({.className = "owner", .style = WS_VISIBLE, .rect = {0, 26, 240, 294}});
    m = createPopupMenu();
    // Gives commands 101 to 103, with the digit 1 to 3 at the end of the text.
    for (int i = 1; i <= 3; ++i) appendMenu(m, MF_STRING, 100 + i, u"项目" + std::u16string(1, u'0' + i));
    gSeen.clear();
  }
  void TearDown() override {
    destroyMenu(m);
    lexora::test::closeHeadlessHandset();
  }

  // Runs `inLoop` from inside the menu's modal loop, then tracks.
  int track(std::function<void()> inLoop, unsigned flags = TPM_RETURNCMD, Point at = {20, 60}) {
    // The call must be queued before tracking starts, and it has to lead to the menu closing, or
    // trackPopupMenu does not return. With the default flags the result is the chosen command, or
    // 0 for none.
    queueCall(std::move(inLoop));
    return trackPopupMenu(m, flags, at.x, at.y, owner);
  }
  // The open popups, the first opened first.
  static std::vector<Hwnd> popups() {
    std::vector<Hwnd> out;
    // Inserting at the front reverses the window order, so index 0 is the root menu and index 1
    // its submenu.
    for (Hwnd w : getTopLevelWindows())
      if (getClassName(w) == "menu_popup") out.insert(out.begin(), w);
    return out;
  }
  // The centre of row `i` of a popup whose `n` rows are all text items.
  static Point row(Hwnd popup, int i, int n) {
    Rect r = getWindowRect(popup);
    // The frame takes one pixel at the top and one at the bottom. For a height of 62, row 2 of 3
    // gives 1 + 60 * 5 / 6 = 51, the middle of the rows' last third. Multiplying before dividing
    // keeps the integer rounding small.
    return {r.left + r.width() / 2, r.top + 1 + (r.height() - 2) * (2 * i + 1) / (2 * n)};
  }
  static void tapAt(Point p) {
    queuePen(PenAction::Down, p);
    queuePen(PenAction::Up, p);
  }
  static void press(unsigned vk, char16_t typed = 0) {
    // The typed character goes with the key-down only.
    queueKey(vk, true, typed);
    queueKey(vk, false);
  }

  Hwnd owner{};
  Hmenu m{};
};

TEST_F(Track, ATapOnARowChoosesItAfterTheOwnerWasToldTheMenuOpens) {
  int got = track([] { tapAt(row(popups().at(0), 2, 3)); });
  EXPECT_EQ(got, 103);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen[0].msg, WM_INITMENUPOPUP);
  EXPECT_EQ(gSeen[0].w, static_cast<WParam>(m));
  EXPECT_TRUE(popups().empty()) << "the popup window is gone";
}

TEST_F(Track, GreyedRowsDoNothingAndATapOutsideClosesWithoutReachingTheWindowThere) {
  enableMenuItem(m, 101, MF_GRAYED);
  int got = track([] {
    tapAt(row(popups().at(0), 0, 3));
    // Queued separately so that the tap on the greyed row is handled before the popups are
    // counted.
    queueCall([] {
      EXPECT_EQ(popups().size(), 1u) << "still open after the greyed row";
      // This point lies inside the owner but away from the popup, so a leaked tap would show up in
      // gSeen.
      tapAt({200, 280});
    });
  });
  EXPECT_EQ(got, 0);
  for (const Seen& s : gSeen) EXPECT_NE(s.msg, WM_LBUTTONDOWN);
}

TEST_F(Track, KeysWalkOverSeparatorsChooseWithEnterAndEscapeCloses) {
  // The rows become 101, separator, 102, 103; the second Down has to step over the separator to
  // reach 102.
  insertMenu(m, 1, MF_BYPOSITION | MF_SEPARATOR, 0);
  EXPECT_EQ(track([] { press(VK_DOWN); press(VK_DOWN); press(VK_RETURN, u'\r'); }), 102);
  // Escape as automation's `key Escape` queues it.
  EXPECT_EQ(track([] { press(VK_DOWN); press(VK_ESCAPE, 0x1B); }), 0);
  EXPECT_EQ(track([] { press(VK_UP); press(VK_RETURN); }), 103) << "Up from nothing wraps to the last row";
}

TEST_F(Track, SubmenusOpenByPenAndByKeys) {
  Hmenu sub = createPopupMenu();
  appendMenu(sub, MF_STRING, 201, u"关于");
  appendMenu(sub, MF_STRING, 202, u"退出");
  appendMenu(m, MF_POPUP, static_cast<std::uintptr_t>(sub), u"更多");
  EXPECT_EQ(track([] {
              // The submenu is the fourth row, so the row count is 4 here and 2 inside the
              // submenu.
              tapAt(row(popups().at(0), 3, 4));
              queueCall([] {
                ASSERT_EQ(popups().size(), 2u);
                EXPECT_GE(getWindowRect(popups()[1]).left, getWindowRect(popups()[0]).left);
                tapAt(row(popups()[1], 1, 2));
              });
            }),
            202);
  EXPECT_EQ(track([] {
              // Up wraps to the submenu row, Right opens it on 201 and Down moves to 202. Had Left
              // not closed it, Return would choose 202 instead of 201.
              for (unsigned k : {VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN}) press(k);
            }),
            201)
      << "Left closes the submenu again, Right reopens it on its first row";
}

TEST_F(Track, WithoutReturnCmdTheChoiceIsPostedToTheOwner) {
  // With no TPM_RETURNCMD the result only says that tracking succeeded; the command itself comes
  // as a message.
  EXPECT_EQ(track([] { press(VK_DOWN); press(VK_RETURN); }, 0), 1);
  // The command is posted, not sent, so it reaches ownerProc only once the queue is pumped.
  pumpFor(0);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen.back().msg, WM_COMMAND);
  EXPECT_EQ(gSeen.back().w, 101u);
}

TEST_F(Track, PopupStaysOnTheScreen) {
  track([] {
    Rect r = getWindowRect(popups().at(0));
    EXPECT_LE(r.right, 240);
    EXPECT_LE(r.bottom, 320);
    EXPECT_GE(r.left, 0);
    // The anchor is a few pixels from the bottom right corner of the 240 by 320 screen, so the
    // menu has to shift to fit. Nothing is chosen, hence the explicit end.
    endMenu();
  }, TPM_RETURNCMD, {235, 318});
}

TEST_F(Track, AQuitClosesTheMenuAndStaysPending) {
  // The menu's loop gives up without a choice but must not swallow the quit, which the program's
  // outer loop still needs to see.
  EXPECT_EQ(track([] { postQuitMessage(3); }), 0);
  EXPECT_TRUE(quitPending());
  EXPECT_EQ(quitExitCode(), 3);
}

class SoftKey : public Track {
protected:
  void SetUp() override {
    // The base set-up comes first because the bar is created on its owner window.
    Track::SetUp();
    // The first entry is the left key's command; the second has nested items and is the right
    // key's popup.
    resource::registerMenu({.id = 9157,
                            .items = {{.command = 32808, .text = u"最小化"},
                                      {.text = u"菜单",
                                       .items = {{.command = 32867, .text = u"添加到单词本"},
                                                 {.command = 32774, .text = u"关于"}}}}});
    bar = menubar::create(owner, 9157);
    ASSERT_NE(bar, kNoWindow);
    // Drops whatever the owner logged while the bar was created, so that front() belongs to the
    // test.
    gSeen.clear();
  }
  Hwnd bar{};
};

TEST_F(SoftKey, RightKeyOpensTheLivePopupAboveTheBarAndSendsTheChoiceToTheOwner) {
  Hmenu page = menuBarPopup(bar);
  ASSERT_TRUE(isMenu(page));
  EXPECT_EQ(menuBarPopup(bar), page) << "one live popup per bar";
  // Greying works on the handle just fetched and shows in the opened popup, because the bar keeps
  // using that same menu.
  enableMenuItem(page, 32867, MF_GRAYED);
  queueCall([this] {
    Rect p = getWindowRect(popups().at(0));
    Rect b = getWindowRect(bar);
    EXPECT_EQ(p.right, b.right);
    EXPECT_EQ(p.bottom, b.top);
    tapAt(row(popups()[0], 0, 2));  // greyed: highlighted, not chosen
    // Return on the greyed row must choose nothing; Down then moves on to 32774, which the next
    // Return chooses.
    press(VK_RETURN);
    press(VK_DOWN);
    press(VK_RETURN);
    press(VK_ESCAPE);  // only reached when something above went wrong
  });
  // Keys count from 0, so 1 is the right one.
  menubar::pressKey(bar, 1);
  pumpFor(0);
  ASSERT_GE(gSeen.size(), 2u);
  EXPECT_EQ(gSeen.front().msg, WM_INITMENUPOPUP);
  EXPECT_EQ(gSeen.back().msg, WM_COMMAND);
  EXPECT_EQ(gSeen.back().w, 32774u);
}

TEST_F(SoftKey, PressingTheRightKeyAgainClosesThePopup) {
  // This second press is queued first but runs inside the popup's loop, when the menu is already
  // open.
  queueCall([this] { menubar::pressKey(bar, 1); });
  menubar::pressKey(bar, 1);
  pumpFor(0);
  EXPECT_FALSE(menuOpen());
  for (const Seen& s : gSeen) EXPECT_NE(s.msg, WM_COMMAND);
}

TEST_F(SoftKey, ThePopupGoesWithItsBar) {
  // The handle is taken before the bar goes, since afterwards the bar can no longer supply it for
  // the isMenu check.
  Hmenu page = menuBarPopup(bar);
  destroyWindow(bar);
  EXPECT_EQ(menuBarPopup(bar), kNoMenu);
  EXPECT_FALSE(isMenu(page));
}

}  // namespace
