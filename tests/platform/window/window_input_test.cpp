// Pen, keys, text, tap-and-hold and accelerators.
#include "window_test_support.h"

using namespace platform;
using namespace wintest;

namespace {

// Gives each test a 200 by 200 top-level window with one child button at (50, 60). The log is
// cleared after creation, so tests count only the messages they cause themselves.
class Input : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    main = make({0, 0, 200, 200});
    button = make({50, 60, 100, 100}, main, 1);
    seen().clear();
  }
  Hwnd main{}, button{};
};

TEST_F(Input, PenGoesToTheWindowUnderThePressInClientCoordinatesAndStaysCaptured) {
  // The whole stroke is queued before the pump runs, so the release is already waiting and no hold
  // message may come of this press.
  queuePen(PenAction::Down, {60, 70});
  queuePen(PenAction::Move, {150, 150});  // outside the button
  queuePen(PenAction::Up, {160, 170});
  pumpPending();
  auto down = seenOf(WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].hwnd, button);
  // The screen point less the button's origin: (60, 70) - (50, 60) = (10, 10). The release at
  // (160, 170) becomes (110, 110) in the same way, though the button is only 50 by 40.
  EXPECT_EQ(pointFromLParam(down[0].lParam), (Point{10, 10}));
  auto move = seenOf(WM_MOUSEMOVE);
  ASSERT_EQ(move.size(), 1u);
  EXPECT_EQ(move[0].hwnd, button) << "captured while held";
  auto up = seenOf(WM_LBUTTONUP);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].hwnd, button);
  EXPECT_EQ(pointFromLParam(up[0].lParam), (Point{110, 110})) << "may lie outside the window";
  EXPECT_EQ(getCapture(), kNoWindow);
  EXPECT_TRUE(seenOf(WM_PENHOLD).empty());
}

TEST_F(Input, PenOnDisabledOrNoWindowIsDropped) {
  enableWindow(button, false);
  queuePen(PenAction::Down, {60, 70});
  queuePen(PenAction::Up, {60, 70});
  queuePen(PenAction::Down, {300, 300});  // off every window
  queuePen(PenAction::Up, {300, 300});
  queuePen(PenAction::Move, {10, 10});  // no press: nothing
  pumpPending();
  // These look at messages for both windows, so a press on the disabled button must not fall
  // through to main, which lies under the same point.
  EXPECT_TRUE(seenOf(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(seenOf(WM_LBUTTONUP).empty());
  EXPECT_TRUE(seenOf(WM_MOUSEMOVE).empty());
}

TEST_F(Input, TapAndHoldRecognition) {
  struct Case {
    const char* name;
    std::vector<std::pair<PenAction, Point>> beforeWait;
    unsigned waitMs;
    bool held;
  };
  // The wait is inclusive: 500 ms is a hold, 499 ms is not. A move of (3, 4) pixels still counts
  // as holding still, while one of 10 pixels gives the hold up.
  const Case cases[] = {
      {"held still", {{PenAction::Down, {60, 70}}}, 500, true},
      {"released early", {{PenAction::Down, {60, 70}}}, 499, false},
      {"jitter within slop", {{PenAction::Down, {60, 70}}, {PenAction::Move, {63, 66}}}, 600, true},
      {"moved away", {{PenAction::Down, {60, 70}}, {PenAction::Move, {70, 70}}}, 600, false},
      {"release already queued", {{PenAction::Down, {60, 70}}, {PenAction::Up, {60, 70}}}, 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen().clear();
    for (auto& [a, p] : c.beforeWait) queuePen(a, p);
    pumpFor(c.waitMs);
    // Ends the press in the cases that still hold the pen. In the last case the pen is already up,
    // so this second release has no press to belong to and must not raise the count above 1.
    queuePen(PenAction::Up, {60, 70});
    pumpPending();
    auto holds = seenOf(WM_PENHOLD);
    ASSERT_EQ(holds.size(), c.held ? 1u : 0u);
    if (c.held) {
      EXPECT_EQ(holds[0].hwnd, button);
      EXPECT_EQ(pointFromLParam(holds[0].lParam), (Point{10, 10}));
    }
    EXPECT_EQ(seenOf(WM_LBUTTONUP).size(), 1u) << "the release still arrives";
  }
}

// Asks for tap-and-hold recognition inside its press, as edit boxes do.
std::vector<bool> gHoldResults;
// Logs the press before it starts to wait, so the press stands in the log ahead of whatever
// arrives during waitForHold. Each press adds one entry to gHoldResults.
LResult holderProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  recordingProc(h, msg, w, l);
  if (msg == WM_LBUTTONDOWN) gHoldResults.push_back(waitForHold(h));
  return 0;
}

TEST_F(Input, WaitForHoldInsideThePress) {
  ASSERT_TRUE(registerClass({"holder", holderProc, 0, {}}));
  CreateArgs a;
  a.className = "holder";
  a.parent = main;
  a.style = WS_CHILD | WS_VISIBLE;
  // Both this window and main start at (0, 0), so the screen points queued below are also the
  // holder's client points. The button at (50, 60) stays clear of them.
  a.rect = {0, 0, 40, 40};
  Hwnd holder = createWindow(a);
  struct Case {
    const char* name;
    std::vector<std::pair<PenAction, Point>> queued;  // after the press at (10, 10)
    bool held;
    std::uint64_t elapsed;
  };
  // A queued release or a move of 20 pixels settles the answer at once, so no time passes. With
  // nothing queued, or only a move of (2, -1), the wait runs for its full length on the clock.
  const Case cases[] = {
      {"tap", {{PenAction::Up, {10, 10}}}, false, 0},
      {"moved away", {{PenAction::Move, {30, 10}}, {PenAction::Up, {30, 10}}}, false, 0},
      {"held", {}, true, kHoldMs},
      {"held with jitter", {{PenAction::Move, {12, 9}}}, true, kHoldMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen().clear();
    gHoldResults.clear();
    std::uint64_t t0 = nowMs();
    queuePen(PenAction::Down, {10, 10});
    for (auto& [act, p] : c.queued) queuePen(act, p);
    pumpPending();
    EXPECT_EQ(gHoldResults, std::vector<bool>{c.held});
    EXPECT_EQ(nowMs() - t0, c.elapsed);
    // This is the real release in the held cases. In the other two the pen is already up, so it
    // must add nothing. Pumping for 1000 ms leaves ample time for a late hold message to show
    // itself.
    queuePen(PenAction::Up, {10, 10});
    pumpFor(1000);
    EXPECT_TRUE(seenOf(WM_PENHOLD).empty()) << "a watched press gets no hold message";
    ASSERT_EQ(seenOf(WM_LBUTTONUP, holder).size(), 1u) << "the release comes after the press";
    // Ends up as whichever of press and release was logged later, so a release logged ahead of its
    // press would leave WM_LBUTTONDOWN here.
    std::uint32_t last = 0;
    for (const Seen& s : seen())
      if (s.msg == WM_LBUTTONDOWN || s.msg == WM_LBUTTONUP) last = s.msg;
    EXPECT_EQ(last, WM_LBUTTONUP);
  }
}

TEST_F(Input, KeysGoToTheFocusThenTheActiveWindow) {
  // Nothing has set the focus yet, and main is the active window because it was created as a
  // visible top-level one.
  queueKey(VK_DOWN, true);
  pumpPending();
  ASSERT_EQ(seenOf(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(seenOf(WM_KEYDOWN)[0].hwnd, main) << "no focus: the active window";
  setFocus(button);
  seen().clear();
  queueKey(VK_RETURN, true, u'\r');
  queueKey(VK_RETURN, false);
  // Text arrives as WM_CHAR alone, without key messages, so the count of one WM_KEYDOWN still
  // holds.
  queueText(u"词a");
  pumpPending();
  auto down = seenOf(WM_KEYDOWN, button);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].wParam, VK_RETURN);
  EXPECT_EQ(seenOf(WM_KEYUP, button).size(), 1u);
  auto chars = seenOf(WM_CHAR, button);
  ASSERT_EQ(chars.size(), 3u) << "Enter's character, then the text";
  EXPECT_EQ(chars[0].wParam, u'\r');
  EXPECT_EQ(chars[1].wParam, u'词');
  EXPECT_EQ(chars[2].wParam, u'a');
  // The Enter character comes right after its key press, before the key release.
  std::vector<std::uint32_t> order;
  for (const Seen& s : seen()) order.push_back(s.msg);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_CHAR, WM_CHAR}));
}

TEST_F(Input, AcceleratorsMatchKeyAndExactModifiers) {
  const Accelerator table[] = {{FVIRTKEY | FCONTROL, 'Q', 40000}, {FVIRTKEY | FCONTROL, 'A', 40002}};
  struct Case {
    const char* name;
    bool ctrl, shift;
    unsigned key;
    int command;  // 0: not translated
  };
  const Case cases[] = {
      {"ctrl+q", true, false, 'Q', 40000}, {"ctrl+a", true, false, 'A', 40002},
      {"plain q", false, false, 'Q', 0},   {"ctrl+shift+q", true, true, 'Q', 0},
      {"ctrl+b", true, false, 'B', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen().clear();
    // Modifiers go through the same queue as the key and ahead of it, so they already count as
    // down when the key is matched.
    if (c.ctrl) queueKey(VK_CONTROL, true);
    if (c.shift) queueKey(VK_SHIFT, true);
    queueKey(c.key, true);
    Msg msg;
    while (peekMessage(msg)) {
      // A translated key must not be dispatched as well, or the window would get both the command
      // and the key press. The modifier presses match no entry and are dispatched as usual.
      if (translateAccelerator(main, table, msg)) continue;
      dispatchMessage(msg);
    }
    auto cmds = seenOf(WM_COMMAND, main);
    if (c.command) {
      ASSERT_EQ(cmds.size(), 1u);
      EXPECT_EQ(loWord(cmds[0].wParam), static_cast<unsigned>(c.command));
      EXPECT_EQ(hiWord(cmds[0].wParam), 1u) << "from an accelerator";
    } else {
      EXPECT_TRUE(cmds.empty());
    }
    // Key state outlives a case. With Control still down after "ctrl+a", the "plain q" case would
    // match the first entry and send 40000.
    queueKey(VK_CONTROL, false);
    queueKey(VK_SHIFT, false);
    pumpPending();
    EXPECT_FALSE(isKeyDown(VK_CONTROL));
  }
}

}  // namespace
