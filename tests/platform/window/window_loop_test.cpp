// The queue, the message loop, quitting, and timers on the virtual clock.
#include <csignal>

#include "window_test_support.h"

using namespace platform;
using namespace wintest;

namespace {

class Loop : public WindowTest {};

std::vector<std::uint64_t> timesOf(const std::vector<Seen>& v) {
  std::vector<std::uint64_t> t;
  for (const Seen& s : v) t.push_back(s.time);
  return t;
}

TEST_F(Loop, PostedMessagesArriveInOrderAndSentOnesAtOnce) {
  Hwnd w = make({0, 0, 10, 10});
  seen().clear();
  for (WParam i = 0; i < 5; ++i) ASSERT_TRUE(postMessage(w, WM_USER, i, 0));
  EXPECT_TRUE(seenOf(WM_USER).empty()) << "posting does not call the procedure";
  // Sent while five posted messages still wait, so it has to overtake them.
  sendMessage(w, WM_USER + 1, 0, 0);
  EXPECT_EQ(seenOf(WM_USER + 1).size(), 1u);
  EXPECT_TRUE(pumpPending());
  auto got = seenOf(WM_USER, w);
  ASSERT_EQ(got.size(), 5u);
  for (WParam i = 0; i < 5; ++i) EXPECT_EQ(got[i].wParam, i);
  EXPECT_FALSE(postMessage(kNoWindow, WM_USER, 0, 0));
}

TEST_F(Loop, QueueIsBounded) {
  Hwnd w = make({0, 0, 10, 10});
  // Counts posts up to the first refusal. The ten extra tries keep the loop finite and let a queue
  // that accepts too many show up as a larger count.
  std::size_t accepted = 0;
  while (accepted < kQueueLimit + 10 && postMessage(w, WM_USER, 0, 0)) ++accepted;
  EXPECT_EQ(accepted, kQueueLimit);
  pumpPending();
  EXPECT_TRUE(postMessage(w, WM_USER, 0, 0)) << "room again once drained";
}

TEST_F(Loop, QuitEndsTheLoopWithItsCodeAfterEarlierMessages) {
  Hwnd w = make({0, 0, 10, 10});
  postMessage(w, WM_USER, 1, 0);
  postMessage(w, WM_USER, 2, 0);
  postQuitMessage(7);
  EXPECT_TRUE(quitPending());
  EXPECT_EQ(runMessageLoop(), 7);
  EXPECT_EQ(seenOf(WM_USER, w).size(), 2u);
  EXPECT_FALSE(quitPending()) << "getMessage consumed the quit request";

  postQuitMessage(3);
  EXPECT_FALSE(pumpFor(100)) << "pumping stops at a pending quit";
  EXPECT_TRUE(quitPending()) << "and leaves it pending";
  // A clock still at 0 shows that pumpFor returned before any of its 100 ms had passed.
  EXPECT_EQ(nowMs(), 0u);
}

TEST_F(Loop, TimersOnTheVirtualClock) {
  Hwnd w = make({0, 0, 10, 10});
  struct Case {
    const char* name;
    bool oneShot;
    unsigned period;
    unsigned pump;
    std::vector<std::uint64_t> fired;
  };
  // A timer fires when the clock reaches its due time exactly: 200 ms fires in a pump of 200 but
  // not of 199. The periodic one would next be due at 400, beyond the 350 pumped.
  const Case cases[] = {
      {"periodic", false, 100, 350, {100, 200, 300}},
      {"one-shot", true, 100, 350, {100}},
      {"not yet due", false, 200, 199, {}},
      {"exactly due", true, 200, 200, {200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the clock back to 0 for each case, because the expected times are absolute.
    useVirtualClock(true);
    seen().clear();
    ASSERT_TRUE(c.oneShot ? setOneShotTimer(w, 5, c.period) : setTimer(w, 5, c.period));
    EXPECT_TRUE(pumpFor(c.pump));
    EXPECT_EQ(nowMs(), c.pump);
    auto fired = seenOf(WM_TIMER, w);
    EXPECT_EQ(timesOf(fired), c.fired);
    for (const Seen& s : fired) EXPECT_EQ(s.wParam, 5u);
    // A periodic timer left running would fire into the next case, which uses the same window and
    // id.
    killTimer(w, 5);
  }
}

TEST_F(Loop, TimerRestartKillAndDeathWithWindow) {
  Hwnd w = make({0, 0, 10, 10});
  setOneShotTimer(w, 1, 200);
  pumpFor(150);
  setOneShotTimer(w, 1, 200);  // restarted: due at 350, not 200
  // Stops at 250, past the first due time of 200, so a timer that had not been restarted would
  // show. The next pump ends at 350, just when the restarted one is due.
  pumpFor(100);
  EXPECT_TRUE(seenOf(WM_TIMER).empty());
  pumpFor(100);
  EXPECT_EQ(timesOf(seenOf(WM_TIMER)), (std::vector<std::uint64_t>{350}));

  setTimer(w, 2, 10);
  EXPECT_TRUE(killTimer(w, 2));
  EXPECT_FALSE(killTimer(w, 2));
  // Still running when its window is destroyed, and it has to go with it.
  setTimer(w, 3, 10);
  destroyWindow(w);
  seen().clear();
  pumpFor(100);
  EXPECT_TRUE(seenOf(WM_TIMER).empty());
  EXPECT_FALSE(setTimer(w, 4, 10)) << "no timers for a dead window";
}

TEST_F(Loop, TimersInterleaveByDueTimeWithPostedMessagesFirst) {
  Hwnd w = make({0, 0, 10, 10});
  setTimer(w, 1, 30);
  setTimer(w, 2, 20);
  postMessage(w, WM_USER, 0, 0);
  seen().clear();
  // Timer 2 is due at 20, 40 and 60, timer 1 at 30 and 60. At 60 both are due and timer 1 comes
  // first.
  pumpFor(60);
  std::vector<std::pair<std::uint32_t, WParam>> order;
  for (const Seen& s : seen())
    if (s.msg == WM_TIMER || s.msg == WM_USER) order.push_back({s.msg, s.wParam});
  using P = std::pair<std::uint32_t, WParam>;
  EXPECT_EQ(order, (std::vector<P>{{WM_USER, 0}, {WM_TIMER, 2}, {WM_TIMER, 1}, {WM_TIMER, 2},
                                   {WM_TIMER, 1}, {WM_TIMER, 2}}));
}

// An idle getMessage on the virtual clock jumps to the next timer instead
// of waiting for it.
LResult quitOnTimerProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  // The exit code carries the clock time at which the timer fired, which lets the test read it
  // from runMessageLoop.
  if (msg == WM_TIMER) postQuitMessage(static_cast<int>(nowMs()));
  return defWindowProc(h, msg, w, l);
}

TEST_F(Loop, IdleLoopJumpsTheVirtualClock) {
  ASSERT_TRUE(registerClass({"quitter", quitOnTimerProc, 0, {}}));
  CreateArgs a;
  a.className = "quitter";
  Hwnd w = createWindow(a);
  setOneShotTimer(w, 1, 5000);
  EXPECT_EQ(runMessageLoop(), 5000);
}

// Closing ends the loop with code 5, so the test sees which path ended it.
LResult closableProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  seen().push_back({h, msg, w, l, nowMs()});
  if (msg == WM_DESTROY) postQuitMessage(5);
  // The default handling of WM_CLOSE destroys the window, which brings WM_DESTROY and with it the
  // quit code 5.
  return defWindowProc(h, msg, w, l);
}

TEST_F(Loop, TermAndInterruptSignalsCloseTheMainWindow) {
  ASSERT_TRUE(registerClass({"closable", closableProc, 0, {}}));
  installCloseSignals();
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    CreateArgs a;
    a.className = "closable";
    a.style = WS_VISIBLE;
    Hwnd main = createWindow(a);
    make({0, 0, 10, 10});  // a later top-level window is not the main one
    seen().clear();
    // raise returns only after the handler has run, so the request to close is already waiting
    // when the loop starts.
    std::raise(sig);
    EXPECT_EQ(runMessageLoop(), 5);
    EXPECT_EQ(seenOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(seenOf(WM_CLOSE)[0].hwnd, main);
    // Removes the extra window too, so that the next round's closable window is the main one again
    // and the last raise finds no window at all.
    for (Hwnd t : getTopLevelWindows()) destroyWindow(t);
  }
  std::raise(SIGTERM);
  EXPECT_EQ(runMessageLoop(), 0) << "no window: the loop just ends";
  // Signal handlers belong to the whole process and would otherwise stay in place for later tests.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace
