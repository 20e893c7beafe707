/*
 * Puts each message that reaches a "rec" window into one process-wide list, which tests read whole
 * or filtered by message and window. SetUp resets the window system before it registers that
 * class, so make() works only after it.
 */
#include "window_test_support.h"

namespace wintest {

using namespace platform;

std::vector<Seen>& seen() {
  static std::vector<Seen> s;
  return s;
}

std::vector<Seen> seenOf(std::uint32_t msg, Hwnd hwnd) {
  std::vector<Seen> out;
  for (const Seen& s : seen())
    if (s.msg == msg && (hwnd == kNoWindow || s.hwnd == hwnd)) out.push_back(s);
  return out;
}

LResult recordingProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  // Recorded before the default handling, so messages sent from inside that handling land later in
  // the list.
  seen().push_back({h, msg, w, l, nowMs()});
  return defWindowProc(h, msg, w, l);
}

void WindowTest::SetUp() {
  resetWindowSystem();
  useVirtualClock(true);
  seen().clear();
  ASSERT_TRUE(registerClass({"rec", recordingProc, 0, {}}));
}

void WindowTest::TearDown() { resetWindowSystem(); }

Hwnd WindowTest::make(Rect rect, Hwnd parent, int id, std::uint32_t extraStyle) {
  CreateArgs a;
  a.className = "rec";
  a.rect = rect;
  a.parent = parent;
  a.id = id;
  a.style = extraStyle | (parent != kNoWindow ? WS_CHILD : 0);
  return createWindow(a);
}

}  // namespace wintest
