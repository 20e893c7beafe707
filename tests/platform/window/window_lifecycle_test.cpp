// Classes, creation, destruction order, subclassing, user data, text,
// family queries, geometry, show/enable, focus, activation and z-order.
#include <algorithm>

#include "window_test_support.h"

using namespace platform;
using namespace wintest;

namespace {

class Lifecycle : public WindowTest {};

// Answering WM_CREATE with -1 refuses the window, and createWindow then returns kNoWindow.
LResult refusingProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_CREATE) return -1;
  return defWindowProc(h, msg, w, l);
}

// During WM_DESTROY a window's children must still exist.
std::vector<std::pair<Hwnd, bool>> gDestroyLog;  // window, first child alive
std::vector<Hwnd> gNcDestroyLog;
// Logs each window at WM_DESTROY, with whether its first child is still alive, and again at
// WM_NCDESTROY. A window without children logs false, so the flag tells something only for a
// parent.
LResult destroyWatchProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_DESTROY) {
    auto kids = getChildren(h);
    gDestroyLog.push_back({h, !kids.empty() && isWindow(kids.front())});
  }
  if (msg == WM_NCDESTROY) gNcDestroyLog.push_back(h);
  return defWindowProc(h, msg, w, l);
}

void* gCreateParam = nullptr;
LResult createParamProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  // For WM_CREATE, lParam is the address of a CreateStruct. Only the caller's own pointer is kept
  // from it, for the test to compare.
  if (msg == WM_CREATE) gCreateParam = reinterpret_cast<const CreateStruct*>(l)->createParam;
  return defWindowProc(h, msg, w, l);
}

// A subclass that answers one private message and passes the rest on.
WndProc gPrevious = nullptr;
// gPrevious must hold the replaced procedure before any message but WM_USER + 1 gets here, so the
// test stores the result of setWindowProc in it straight away.
LResult subclassProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_USER + 1) return 42;
  return callWindowProc(gPrevious, h, msg, w, l);
}

TEST_F(Lifecycle, ClassRegistrationRules) {
  EXPECT_FALSE(registerClass({"rec", recordingProc, 0, {}})) << "duplicate name";
  EXPECT_FALSE(registerClass({"", recordingProc, 0, {}}));
  EXPECT_FALSE(registerClass({"noproc", nullptr, 0, {}}));
  EXPECT_TRUE(isClassRegistered("rec"));
  CreateArgs a;
  a.className = "nosuch";
  EXPECT_EQ(createWindow(a), kNoWindow);
}

TEST_F(Lifecycle, CreationMessagesDefaultsAndRefusal) {
  ASSERT_TRUE(registerClass({"refuse", refusingProc, 0, {}}));
  ASSERT_TRUE(registerClass({"param", createParamProc, 0, {}}));
  // An area that starts at y = 52 keeps position and size apart. The default rectangle must fill
  // it, and WM_SIZE must then report 480 by 640 - 52 = 588.
  setDesktopArea({0, 52, 480, 640});

  Hwnd top = make({kUseDefault, kUseDefault, kUseDefault, kUseDefault});
  ASSERT_NE(top, kNoWindow);
  EXPECT_EQ(getWindowRect(top), (Rect{0, 52, 480, 640}));
  EXPECT_EQ(getActiveWindow(), top) << "a visible top-level window becomes active";
  ASSERT_EQ(seen().front().msg, WM_CREATE);
  auto sizes = seenOf(WM_SIZE, top);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(pointFromLParam(sizes[0].lParam), (Point{480, 588}));

  int token = 0;
  CreateArgs p;
  p.className = "param";
  p.createParam = &token;
  EXPECT_NE(createWindow(p), kNoWindow);
  // The address itself is compared, so the parameter has to reach the procedure unchanged.
  EXPECT_EQ(gCreateParam, &token);

  CreateArgs r;
  r.className = "refuse";
  EXPECT_EQ(createWindow(r), kNoWindow);

  Hwnd dead = make({0, 0, 10, 10});
  destroyWindow(dead);
  EXPECT_EQ(make({0, 0, 5, 5}, dead), kNoWindow) << "a child needs a live parent";
}

TEST_F(Lifecycle, DestroyOrderOwnedWindowsAndStaleHandles) {
  ASSERT_TRUE(registerClass({"watch", destroyWatchProc, 0, {}}));
  gDestroyLog.clear();
  gNcDestroyLog.clear();
  auto mk = [](Hwnd parent, std::uint32_t style) {
    CreateArgs a;
    a.className = "watch";
    a.parent = parent;
    a.style = style;
    a.rect = {0, 0, 10, 10};
    return createWindow(a);
  };
  Hwnd top = mk(kNoWindow, WS_VISIBLE);
  Hwnd child = mk(top, WS_CHILD | WS_VISIBLE);
  Hwnd grandchild = mk(child, WS_CHILD | WS_VISIBLE);
  Hwnd owned = mk(top, WS_VISIBLE);  // no WS_CHILD: an owned top-level window
  EXPECT_EQ(getOwner(owned), top);
  EXPECT_EQ(getParent(owned), kNoWindow);
  // Left in the queue while its window is destroyed; the pump at the end of the test has to cope
  // with it.
  EXPECT_TRUE(postMessage(child, WM_USER, 0, 0));

  ASSERT_TRUE(destroyWindow(top));
  std::vector<Hwnd> destroyed;
  for (auto& [h, alive] : gDestroyLog) destroyed.push_back(h);
  // The owned window goes before its owner. WM_DESTROY then runs from the parent down, while
  // WM_NCDESTROY runs from the innermost child up, so top is the last to finish.
  EXPECT_EQ(destroyed, (std::vector<Hwnd>{owned, top, child, grandchild}));
  // Entry 1 is top, since owned was logged first.
  EXPECT_TRUE(gDestroyLog[1].second) << "children exist while their parent handles WM_DESTROY";
  EXPECT_EQ(gNcDestroyLog, (std::vector<Hwnd>{owned, grandchild, child, top}));
  for (Hwnd h : {top, child, grandchild, owned}) EXPECT_FALSE(isWindow(h));
  EXPECT_FALSE(destroyWindow(top));
  EXPECT_FALSE(postMessage(child, WM_USER, 0, 0));

  Hwnd fresh = mk(kNoWindow, 0);
  for (Hwnd h : {top, child, grandchild, owned}) EXPECT_NE(fresh, h) << "handles are never reused";
  // The new window has no WS_VISIBLE, so creating it activates nothing, and the earlier active
  // window is gone.
  EXPECT_EQ(getActiveWindow(), kNoWindow);
  EXPECT_TRUE(pumpPending()) << "the message posted to a dead window is dropped";
}

TEST_F(Lifecycle, SubclassingUserDataAndText) {
  Hwnd w = make({0, 0, 10, 10});
  gPrevious = setWindowProc(w, subclassProc);
  EXPECT_EQ(gPrevious, &recordingProc);
  EXPECT_EQ(getWindowProc(w), &subclassProc);
  EXPECT_EQ(sendMessage(w, WM_USER + 1, 0, 0), 42);
  seen().clear();
  // Not the private message, so it passes from subclassProc through callWindowProc to
  // recordingProc, which logs it once.
  sendMessage(w, WM_USER + 2, 7, 8);
  ASSERT_EQ(seen().size(), 1u) << "unhandled messages reach the previous procedure";
  EXPECT_EQ(seen()[0].wParam, 7u);

  // Returns the value it replaces: 0 for a new window, then 1234 on the next call.
  EXPECT_EQ(setUserData(w, 1234), 0);
  EXPECT_EQ(setUserData(w, 99), 1234);
  EXPECT_EQ(getUserData(w), 99);

  EXPECT_TRUE(setWindowText(w, u"Lexora词典"));
  EXPECT_EQ(getWindowText(w), u"Lexora词典");
  EXPECT_EQ(seenOf(WM_SETTEXT, w).size(), 1u) << "text goes through the procedure";
  char16_t small[4];
  // The size of 4 includes the terminator, so three characters are copied and 3 is returned.
  EXPECT_EQ(sendMessage(w, WM_GETTEXT, 4, reinterpret_cast<LParam>(small)), 3);
  EXPECT_EQ(std::u16string(small), u"Lex");
  // The subclass would have answered 42 to this message, so 0 shows that no procedure ran.
  EXPECT_EQ(sendMessage(Hwnd{9999}, WM_USER + 1, 0, 0), 0) << "no such window";
}

TEST_F(Lifecycle, FamilyQueriesAndRectangles) {
  Hwnd top = make({10, 20, 210, 320});
  Hwnd a = make({5, 5, 105, 55}, top, 100);
  Hwnd b = make({0, 60, 50, 90}, top, 200);
  Hwnd inner = make({1, 2, 11, 12}, a, 7);
  EXPECT_EQ(getParent(inner), a);
  EXPECT_EQ(getTopLevel(inner), top);
  EXPECT_EQ(getDlgItem(top, 200), b);
  // The window with id 7 is a child of a, one level further down.
  EXPECT_EQ(getDlgItem(top, 7), kNoWindow) << "direct children only";
  EXPECT_EQ(getDlgCtrlId(a), 100);
  EXPECT_EQ(getChildren(top), (std::vector<Hwnd>{b, a})) << "newest on top";
  // Origins add up along the parents: 10 + 5 + 1 = 16 across and 20 + 5 + 2 = 27 down. Adding the
  // client point (3, 3) gives the (19, 30) used below.
  EXPECT_EQ(getWindowRect(inner), (Rect{16, 27, 26, 37}));
  EXPECT_EQ(getClientRect(inner), (Rect{0, 0, 10, 10}));
  EXPECT_EQ(getParentRect(inner), (Rect{1, 2, 11, 12}));
  EXPECT_EQ(clientToScreen(inner, {3, 3}), (Point{19, 30}));
  EXPECT_EQ(screenToClient(inner, {19, 30}), (Point{3, 3}));
  setWindowText(top, u"title");
  EXPECT_EQ(findWindow("rec", u"title"), top);
  EXPECT_EQ(findWindow("rec", u"other"), kNoWindow);
  EXPECT_EQ(getMainWindow(), top);
}

TEST_F(Lifecycle, MoveShowEnable) {
  Hwnd top = make({0, 0, 100, 100});
  Hwnd c = make({0, 0, 10, 10}, top);
  seen().clear();
  // Both the left and the right edge shift by 5, so the window stays 10 by 10 and only its place
  // changes.
  moveWindow(c, {5, 0, 15, 10});
  EXPECT_EQ(seenOf(WM_MOVE, c).size(), 1u);
  EXPECT_TRUE(seenOf(WM_SIZE, c).empty()) << "size unchanged";
  // The corner stays at (5, 0) while the size becomes 25 - 5 = 20 by 30. The log is not cleared in
  // between, so the WM_MOVE count must stay at 1.
  moveWindow(c, {5, 0, 25, 30});
  ASSERT_EQ(seenOf(WM_SIZE, c).size(), 1u);
  EXPECT_EQ(pointFromLParam(seenOf(WM_SIZE, c)[0].lParam), (Point{20, 30}));
  EXPECT_EQ(seenOf(WM_MOVE, c).size(), 1u) << "place unchanged";

  // The result tells whether the window was visible before the call: true here, false when it is
  // shown again.
  EXPECT_TRUE(showWindow(top, SW_HIDE));
  EXPECT_FALSE(isWindowVisible(c)) << "a hidden parent hides its children";
  // Hiding the parent leaves the child's own style bit alone. isWindowVisible also looks at the
  // parent, which is why the child comes back without a call of its own.
  EXPECT_TRUE(getStyle(c) & WS_VISIBLE);
  EXPECT_FALSE(showWindow(top, SW_SHOW));
  EXPECT_TRUE(isWindowVisible(c));
  EXPECT_EQ(seenOf(WM_SHOWWINDOW, top).size(), 2u);

  // The result tells whether the window was disabled before the call, so it is false first and
  // true on the way back.
  EXPECT_FALSE(enableWindow(c, false));
  EXPECT_FALSE(isWindowEnabled(c));
  EXPECT_TRUE(enableWindow(c, true));
  EXPECT_EQ(seenOf(WM_ENABLE, c).size(), 2u);
}

TEST_F(Lifecycle, FocusAndActivationMessages) {
  Hwnd main = make({0, 0, 100, 100});
  Hwnd e1 = make({0, 0, 10, 10}, main);
  Hwnd e2 = make({0, 10, 10, 20}, main);
  seen().clear();
  EXPECT_EQ(setFocus(e1), kNoWindow);
  EXPECT_EQ(setFocus(e2), e1);
  auto kill = seenOf(WM_KILLFOCUS, e1);
  ASSERT_EQ(kill.size(), 1u);
  // Each of the two focus messages names the other window in wParam: the loser learns who gains
  // the focus, the gainer who had it.
  EXPECT_EQ(kill[0].wParam, static_cast<WParam>(e2));
  auto set = seenOf(WM_SETFOCUS, e2);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].wParam, static_cast<WParam>(e1));
  // The focus is not handed back to e1, although e1 had it before.
  destroyWindow(e2);
  EXPECT_EQ(getFocus(), kNoWindow) << "focus dies with its window";

  Hwnd popup = make({0, 0, 50, 50});
  EXPECT_EQ(getActiveWindow(), popup);
  EXPECT_EQ(getTopLevelWindows().front(), popup);
  auto act = seenOf(WM_ACTIVATE, main);
  ASSERT_FALSE(act.empty());
  // The activation state sits in the low word of wParam. back() takes the newest message, since
  // main may have logged others before it.
  EXPECT_EQ(loWord(act.back().wParam), WA_INACTIVE);
  destroyWindow(popup);
  EXPECT_EQ(getActiveWindow(), main) << "the next visible top-level window takes over";
  EXPECT_EQ(loWord(seenOf(WM_ACTIVATE, main).back().wParam), WA_ACTIVE);
}

TEST_F(Lifecycle, ZOrderAmongSiblings) {
  Hwnd top = make({0, 0, 100, 100});
  Hwnd a = make({0, 0, 50, 50}, top);
  Hwnd b = make({0, 0, 50, 50}, top);
  Hwnd c = make({0, 0, 50, 50}, top);
  using V = std::vector<Hwnd>;
  struct Case {
    Hwnd window, after;
    V expected;
  };
  // Each case starts from the order the one before it left, so they cannot be rearranged. Creation
  // gives {c, b, a}, newest on top. Placing a after c, for example, turns {c, b, a} into {c, a,
  // b}, just below c.
  const Case cases[] = {
      {a, kHwndTop, {a, c, b}},
      {a, kHwndBottom, {c, b, a}},
      {a, c, {c, a, b}},
      {b, kHwndTop, {b, c, a}},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(setWindowZOrder(k.window, k.after));
    EXPECT_EQ(getChildren(top), k.expected);
  }
  EXPECT_EQ(windowFromPoint({10, 10}), b) << "the topmost sibling takes the point";
  showWindow(b, SW_HIDE);
  EXPECT_EQ(windowFromPoint({10, 10}), c) << "hidden windows take no point";
  EXPECT_FALSE(setWindowZOrder(a, top)) << "not a sibling";
}

}  // namespace
