// The clipboard's open/close protocol and bounds, the input panel state,
// and tap-and-hold recognition on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/shell.h"
#include "platform/window.h"

using namespace platform;
using namespace platform::shell;

namespace {

// Calls the clipboard and input panel functions directly, and tests gestures with windows and
// queued pen input. The shell's state is shared by the whole process, so the clipboard fixture
// resets it before and after each test. In the gesture tests a window procedure calls
// recognizeGesture while it handles the press; the answer and the pen messages go into two
// globals, which the tests read after pumpFor has run the messages on the virtual clock. The
// desktop test at the end opens an SDL display and closes it again, because an open one changes
// where the clipboard text lives.
class Clipboard : public ::testing::Test {
protected:
  void SetUp() override { resetShell(); }
  void TearDown() override { resetShell(); }
};

TEST_F(Clipboard, OnlyOneOpenerAtATimeAndNothingWithoutOpening) {
  EXPECT_FALSE(setClipboardText(u"closed"));
  EXPECT_FALSE(getClipboardText().has_value());
  ASSERT_TRUE(openClipboard(kNoWindow));
  // Opening doesn't nest: a second open is refused even with the same owner.
  EXPECT_FALSE(openClipboard(kNoWindow));
  // copyText opens the clipboard for itself, so it can't work inside an open and close pair.
  EXPECT_FALSE(copyText(u"busy")) << "the whole operation fails while it is open";
  ASSERT_TRUE(emptyClipboard());
  EXPECT_FALSE(isClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(setClipboardText(u"复制\r\n"));
  EXPECT_EQ(getClipboardText(), std::optional<std::u16string>(u"复制\r\n"));
  ASSERT_TRUE(closeClipboard());
  EXPECT_FALSE(closeClipboard());
  // Asking for a format works on a closed clipboard, unlike getClipboardText, which gave nothing
  // above.
  EXPECT_TRUE(isClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_FALSE(isClipboardFormatAvailable(1));
  EXPECT_EQ(pasteText(), std::optional<std::u16string>(u"复制\r\n"));
}

TEST_F(Clipboard, TextIsBounded) {
  // Text that is too long is cut, not refused: the copy succeeds and the 7 characters over the
  // limit are dropped.
  ASSERT_TRUE(copyText(std::u16string(kMaxClipboardText + 7, u'a')));
  EXPECT_EQ(pasteText()->size(), kMaxClipboardText);
}

TEST_F(Clipboard, InputPanelStateIsKept) {
  EXPECT_FALSE(inputPanelShown());
  showInputPanel(true);
  EXPECT_TRUE(inputPanelShown());
  showInputPanel(false);
  EXPECT_FALSE(inputPanelShown());
}

// A window that asks for the gesture on every press and records what it
// got, and the pen messages that reached it.
std::vector<Gesture> gGestures;
// Holds the messages in the order in which the procedure recorded them, which the tests check from
// both ends.
std::vector<std::uint32_t> gPen;

LResult gestureProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  // The press is recorded only after recognizeGesture returns. If the release were delivered to
  // the window while the recognition waits, it would be recorded before the press, and the checks
  // of front and back would fail.
  if (msg == WM_LBUTTONDOWN) gGestures.push_back(recognizeGesture(h, pointFromLParam(l)));
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_MOUSEMOVE) gPen.push_back(msg);
  return defWindowProc(h, msg, w, l);
}

class Hold : public ::testing::Test {
protected:
  void SetUp() override {
    resetWindowSystem();
    useVirtualClock(true);
    ASSERT_TRUE(registerClass({.name = "gesture", .proc = gestureProc}));
    // The window covers 0 to 100 both ways, so a pen at 50, 50 lands in it.
    w = createWindow({.className = "gesture", .style = WS_VISIBLE, .rect = {0, 0, 100, 100}});
    gGestures.clear();
    gPen.clear();
  }
  void TearDown() override { resetWindowSystem(); }
  Hwnd w{};
};

struct HoldCase {
  const char* name;
  int heldMs;     // before the release (or the move)
  int moveBy;     // pixels moved before the release, 0 for none
  Gesture want;
};

class HoldCases : public Hold, public ::testing::WithParamInterface<HoldCase> {};

// The user's later moves come from a timer, as input arrives while the
// recognition waits.
HoldCase gCase;
LResult laterProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_TIMER) {
    if (gCase.moveBy) queuePen(PenAction::Move, {50 + gCase.moveBy, 50});
    // The move and the release are queued in the same timer message, and the release carries the
    // moved position, so the pen doesn't jump back.
    queuePen(PenAction::Up, {50 + gCase.moveBy, 50});
  }
  return defWindowProc(h, msg, w, l);
}

TEST_P(HoldCases, GiveTheGestureAndTheWindowStillGetsItsPenMessages) {
  gCase = GetParam();
  ASSERT_TRUE(registerClass({.name = "later", .proc = laterProc}));
  Hwnd later = createWindow({.className = "later", .rect = {0, 0, 1, 1}});
  // The timer starts at the same virtual time as the press, so its delay is the time held. A case
  // with 0 uses 1 ms. The timer's window isn't visible and serves only to receive this message.
  setOneShotTimer(later, 1, static_cast<unsigned>(std::max(1, gCase.heldMs)));
  queuePen(PenAction::Down, {50, 50});
  pumpFor(1000);
  ASSERT_EQ(gGestures.size(), 1u);
  EXPECT_EQ(gGestures[0], gCase.want);
  // There may be more than two, since a case that moves the pen can add move messages between
  // press and release.
  ASSERT_GE(gPen.size(), 2u);
  EXPECT_EQ(gPen.front(), WM_LBUTTONDOWN);
  EXPECT_EQ(gPen.back(), WM_LBUTTONUP) << "the release reaches the window after the press";
}

// The cases sit on the edges: one millisecond short of the hold time, exactly the allowed wobble,
// and one pixel beyond it. The names become part of the test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HoldCases,
                         ::testing::Values(HoldCase{"QuickTap", 0, 0, Gesture::Tap},
                                           HoldCase{"ReleasedJustBeforeTheHold", kHoldMs - 1, 0, Gesture::Tap},
                                           HoldCase{"SmallWobbleStillTaps", 0, kHoldSlop, Gesture::Tap},
                                           HoldCase{"MovedAway", 0, kHoldSlop + 1, Gesture::Tap}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hold, StillPenForTheHoldTimeIsAHold) {
  queuePen(PenAction::Down, {50, 50});
  // No release is queued, so the hold must be reported while the pen is still down, as soon as the
  // time is up.
  pumpFor(kHoldMs);
  ASSERT_EQ(gGestures.size(), 1u);
  EXPECT_EQ(gGestures[0], Gesture::Hold);
  queuePen(PenAction::Up, {50, 50});
  // A pump of 0 ms delivers what is already queued, here the release.
  pumpFor(0);
  EXPECT_EQ(gPen.back(), WM_LBUTTONUP);
}

TEST_F(Hold, TimersKeepRunningWhileRecognising) {
  int ticks = 0;
  // A lambda used as a window procedure can't capture, so the counter's address travels in the
  // window's user data and must stay valid while timer messages can arrive.
  ASSERT_TRUE(registerClass({.name = "ticker", .proc = [](Hwnd h, std::uint32_t m, WParam wp, LParam lp) -> LResult {
                               if (m == WM_TIMER) ++*reinterpret_cast<int*>(getUserData(h));
                               return defWindowProc(h, m, wp, lp);
                             }}));
  Hwnd t = createWindow({.className = "ticker", .rect = {0, 0, 1, 1}});
  setUserData(t, reinterpret_cast<std::intptr_t>(&ticks));
  setTimer(t, 1, 100);
  queuePen(PenAction::Down, {50, 50});
  pumpFor(kHoldMs);
  EXPECT_EQ(gGestures.at(0), Gesture::Hold);
  // The recognition waits inside a window procedure, so ticks are counted only if it keeps
  // dispatching messages meanwhile. Four ticks take 400 ms.
  EXPECT_GE(ticks, 4);
}

}  // namespace

// With the SDL display open the clipboard is the desktop's (SDL's dummy
// video driver keeps one of its own, which is what the desktop would hold).
#include <SDL.h>
#include <stdlib.h>

#include "platform/display.h"

namespace {

TEST(DesktopClipboard, IsSharedWhileTheSdlDisplayIsOpen) {
  resetWindowSystem();
  resetShell();
  // SDL reads the variable when its video part starts, so it has to be set before the display
  // opens.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(display::open({240, 320, 96, display::Kind::Sdl, 1}));
  // Opening can succeed with another kind of display, which has no SDL clipboard to compare with.
  if (display::kind() != display::Kind::Sdl) {
    display::close();
    GTEST_SKIP() << "SDL's dummy video driver is not available";
  }
  ASSERT_TRUE(copyText(u"词典 dictionary"));
  char* raw = SDL_GetClipboardText();
  EXPECT_STREQ(raw, "词典 dictionary");
  SDL_free(raw);
  // The text changes without the shell being told, so pasteText must ask SDL and not return the
  // text copied earlier.
  SDL_SetClipboardText("from the desktop 桌面");
  EXPECT_TRUE(isClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(pasteText(), std::optional<std::u16string>(u"from the desktop 桌面"));
  display::close();
  unsetenv("SDL_VIDEODRIVER");
  resetWindowSystem();
}

}  // namespace
