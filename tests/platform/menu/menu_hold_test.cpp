// The text-box pattern the program builds on: an edit box subclassed so
// that a press asks for the gesture; a tap goes on to the edit, a hold opens
// a popup menu at the pen.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "support/HeadlessHandset.h"

using namespace platform;
using namespace platform::controls;

namespace {

// Drives a subclassed edit box with queued pen input and checks where the press ends up. The
// fixture builds a page with an edit, swaps in holdingEdit and keeps the former procedure, which
// the replacement calls for whatever it does not handle itself. A press runs the gesture
// recognizer first; a tap is handed to the edit, while a hold runs a popup menu and leaves the
// chosen command in a global. The tests then read that global and the edit's selection to see
// which way the press went.
WndProc gEditProc = nullptr;
menu::Hmenu gMenu{};
// -1 means that no menu ran; a menu closed without a choice would give 0, so the two cases stay
// apart.
int gChosen = -1;

LResult holdingEdit(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_LBUTTONDOWN) {
    // Focus is set here because on a hold the edit's own procedure never gets the press.
    setFocus(h);
    if (shell::recognizeGesture(h, pointFromLParam(l)) == shell::Gesture::Tap)
      return callWindowProc(gEditProc, h, msg, w, l);
    // The message carries client coordinates, but the menu is placed in screen coordinates.
    Point at = clientToScreen(h, pointFromLParam(l));
    gChosen = menu::trackPopupMenu(gMenu, menu::TPM_RETURNCMD, at.x, at.y, getParent(h));
    return 0;
  }
  return callWindowProc(gEditProc, h, msg, w, l);
}

class HoldMenu : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(lexora::test::openHeadlessHandset());
    ASSERT_TRUE(registerClass({.name = "page", .proc = defWindowProc, .background = 0xFFFFFF}));
    page = createWindow({.className = "page", .style = WS_VISIBLE, .rect = {0, 26, 240, 294}});
    edit = createWindow({.className = kEditClass, .text = u"hello world", .style = WS_CHILD | WS_VISIBLE,
                         .rect = {10, 10, 230, 40}, .parent = page, .id = 1});
    // The former procedure must be kept: holdingEdit passes nearly everything on through it.
    gEditProc = setWindowProc(edit, holdingEdit);
    gMenu = menu::createPopupMenu();
    menu::appendMenu(gMenu, menu::MF_STRING, 1, u"复制");
    menu::appendMenu(gMenu, menu::MF_STRING, 3, u"全选");
    gChosen = -1;
  }
  void TearDown() override {
    menu::destroyMenu(gMenu);
    lexora::test::closeHeadlessHandset();
  }
  std::pair<std::uint32_t, std::uint32_t> sel() {
    std::uint32_t a = 0, b = 0;
    sendMessage(edit, EM_GETSEL, reinterpret_cast<WParam>(&a), reinterpret_cast<LParam>(&b));
    return {a, b};
  }
  Hwnd page{}, edit{};
};

TEST_F(HoldMenu, ATapReachesTheEditWholeAndLeavesNoDragBehind) {
  // The point is near the right edge, past the text, so the caret lands after the 11 characters of
  // "hello world".
  Point p = clientToScreen(edit, {getClientRect(edit).right - 2, 15});
  queuePen(PenAction::Down, p);
  queuePen(PenAction::Up, p);
  pumpFor(0);
  EXPECT_EQ(gChosen, -1) << "no menu";
  EXPECT_EQ(sel(), std::make_pair(11u, 11u));
  // A move with the button held would stretch the selection towards the start if the edit still
  // believed the pen was down.
  sendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, makePointLParam(1, 15));
  EXPECT_EQ(sel(), std::make_pair(11u, 11u)) << "the release ended the stroke";
}

// What a driver window does when its timer fires: the user's next moves.
std::function<void()> gLater;
LResult driverProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_TIMER && gLater) gLater();
  return defWindowProc(h, msg, w, l);
}

TEST_F(HoldMenu, AHoldOpensTheMenuAtThePenAndTheChoiceComesBack) {
  ASSERT_TRUE(registerClass({.name = "driver", .proc = driverProc}));
  Hwnd driver = createWindow({.className = "driver", .rect = {0, 0, 1, 1}});
  Point p = clientToScreen(edit, {30, 15});
  // After the hold, with the menu up: lift the pen, then tap the second row.
  gLater = [p] {
    // The lift comes first, so that the tap below is a new press and not part of the hold.
    queuePen(PenAction::Up, p);
    for (Hwnd w : getTopLevelWindows()) {
      if (getClassName(w) != "menu_popup") continue;
      Rect r = getWindowRect(w);
      EXPECT_EQ(r.left, p.x) << "the menu opens at the pen";
      EXPECT_EQ(r.top, p.y);
      // With two rows, three quarters of the height is the middle of the second one, command 3.
      Point second{r.left + 10, r.top + r.height() * 3 / 4};
      queuePen(PenAction::Down, second);
      queuePen(PenAction::Up, second);
    }
  };
  // The timer is due 50 ms after the hold is recognized, when the menu's own loop is running and
  // dispatches it.
  setOneShotTimer(driver, 1, kHoldMs + 50);
  queuePen(PenAction::Down, p);
  pumpFor(kHoldMs + 100);
  gLater = nullptr;
  EXPECT_EQ(gChosen, 3);
  EXPECT_EQ(sel(), std::make_pair(0u, 0u)) << "the edit never saw the press";
}

}  // namespace
