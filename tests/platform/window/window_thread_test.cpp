// Posting and setting text from other threads while the window thread runs
// its loop (run under ThreadSanitizer too).
#include <poll.h>

#include <thread>

#include "window_test_support.h"

using namespace platform;
using namespace wintest;

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 500;

// Counts the posts of each thread, checks that each thread's posts arrive
// in order, and quits when all have come.
int gNext[kThreads];
int gTotal = 0;
bool gInOrder = true;
LResult countingProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_USER) {
    int t = static_cast<int>(w);
    if (l != gNext[t]) gInOrder = false;
    gNext[t] = static_cast<int>(l) + 1;
    if (++gTotal == kThreads * kPerThread) postMessage(h, WM_CLOSE, 0, 0);
    return 0;
  }
  if (msg == WM_DESTROY) postQuitMessage(0);
  return defWindowProc(h, msg, w, l);
}

class Threads : public WindowTest {};

TEST_F(Threads, PostsFromManyThreadsAllArriveInPerThreadOrder) {
  useVirtualClock(false);
  ASSERT_TRUE(registerClass({"counter", countingProc, 0, {}}));
  CreateArgs a;
  a.className = "counter";
  Hwnd w = createWindow(a);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([w, t] {
      for (int i = 0; i < kPerThread; ++i)
        while (!postMessage(w, WM_USER, static_cast<WParam>(t), i)) std::this_thread::yield();
    });
  EXPECT_EQ(runMessageLoop(), 0);
  for (auto& th : threads) th.join();
  EXPECT_EQ(gTotal, kThreads * kPerThread);
  EXPECT_TRUE(gInOrder);
  EXPECT_FALSE(isWindow(w));
}

TEST_F(Threads, TextSetFromAnotherThreadIsMarshalled) {
  useVirtualClock(false);
  Hwnd w = make({0, 0, 10, 10});
  std::thread other([w] {
    EXPECT_TRUE(setWindowText(w, u"from worker"));
    postMessage(w, WM_USER + 1, 0, 0);
  });
  other.join();
  EXPECT_EQ(getWindowText(w), u"") << "not yet: it waits in the queue";
  EXPECT_TRUE(seenOf(WM_USER).empty());
  pumpPending();
  EXPECT_EQ(getWindowText(w), u"from worker");
  EXPECT_EQ(seenOf(WM_SETTEXT, w).size(), 1u);
  EXPECT_EQ(seenOf(WM_USER + 1, w).size(), 1u);
}

// A harness that drives the loop itself sleeps on wakeFd(): a post from
// another thread makes it readable, and pumpPending() empties it again so
// that the next poll sleeps until the next post.
TEST_F(Threads, WakeDescriptorWakesAPollerAndIsEmptiedByThePump) {
  useVirtualClock(false);
  Hwnd w = make({0, 0, 10, 10});
  pumpPending();
  pollfd idle{wakeFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&idle, 1, 0), 0) << "nothing posted yet";
  std::thread other([w] { postMessage(w, WM_USER, 0, 0); });
  pollfd wake{wakeFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&wake, 1, 10000), 1) << "the post did not wake the poller";
  other.join();
  pumpPending();
  EXPECT_EQ(seenOf(WM_USER, w).size(), 1u);
  pollfd after{wakeFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&after, 1, 0), 0) << "the pump left the descriptor readable";
}

}  // namespace
