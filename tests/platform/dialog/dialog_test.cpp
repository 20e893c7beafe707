// Modal dialogs from templates, their default handling, the full-screen
// set-up with its "done" key, and message boxes, on the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/controls.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/menubar.h"
#include "platform/resource.h"
#include "platform/shell.h"
#include "support/HeadlessHandset.h"

using namespace platform;
using namespace platform::dialog;

namespace {

// Runs modal dialogs and message boxes from the inside: a test queues a callback, opens the box
// with a call that blocks, and the callback then runs in the box's own message loop, where it
// looks at the windows and queues the taps or keys that close it. The procedure logs to gSeen and
// takes its behaviour from gHandler, both shared by the whole file and reset by the fixture.
// Callbacks must be queued before the box opens, because control comes back to the test only when
// the box has ended.
constexpr int kStats = 9133;
constexpr int kCloseResult = 16;

struct Seen {
  std::uint32_t msg;
  WParam w;
  LParam l;
};
std::vector<Seen> gSeen;
// Answers for testProc; while it is empty the procedure returns 0, which leaves the message to the
// default dialog handling.
std::function<LResult(Hwnd, std::uint32_t, WParam, LParam)> gHandler;

LResult testProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  // Logged before the handler runs, so a message that ends the dialog is recorded too. Only these
  // three kinds are kept, so gSeen[0] is the first of them, not the first message of all.
  if (msg == WM_INITDIALOG || msg == WM_COMMAND || msg == WM_SIZE) gSeen.push_back({msg, w, l});
  return gHandler ? gHandler(h, msg, w, l) : 0;
}

class Dialogs : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(lexora::test::openHeadlessHandset());
    ASSERT_TRUE(registerClass({.name = "main", .proc = defWindowProc, .background = 0xFFFFFF}));
    owner = createWindow({.className = "main", .text = u"Lexora词典", .style = WS_VISIBLE, .rect = {0, 26, 240, 320}});
    // The order of the controls matters: the STATIC has no WS_TABSTOP, so button 1005 is the first
    // tab stop and IDOK the next one.
    resource::registerDialog({.id = kStats,
                              .caption = u"统计",
                              .x = 0, .y = 0, .cx = 120, .cy = 100,
                              .controls = {{.className = "STATIC", .text = u"您的网络总流量约为0.00B", .id = 1000,
                                            .x = 4, .y = 8, .cx = 100, .cy = 10},
                                           {.className = "BUTTON", .text = u"清空记录", .id = 1005,
                                            .x = 30, .y = 60, .cx = 50, .cy = 14, .style = WS_TABSTOP},
                                           {.className = "BUTTON", .text = u"OK", .id = IDOK,
                                            .x = 30, .y = 80, .cx = 50, .cy = 14, .style = WS_TABSTOP}}});
    gSeen.clear();
    gHandler = nullptr;
  }
  void TearDown() override {
    // Handlers may hold references to a test's locals, which are gone by now, so the handler is
    // dropped before closing the handset can send more messages.
    gHandler = nullptr;
    lexora::test::closeHeadlessHandset();
  }
  // Runs `inLoop` from inside the dialog's loop, then the dialog.
  int run(std::function<void()> inLoop, LParam param = 0) {
    // Waits in the queue until dialogBox starts pumping; queued after that call, it would run too
    // late to close anything.
    queueCall(std::move(inLoop));
    return dialogBox(kStats, owner, testProc, param);
  }
  // Only queues the pen at the centre of the control, so the tap takes effect after the calling
  // callback returns. The dialog is looked up at the time of the call and must already be up.
  static void tapItem(int id) {
    Rect r = getWindowRect(getDlgItem(activeDialog(), id));
    Point p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    queuePen(PenAction::Down, p);
    queuePen(PenAction::Up, p);
  }
  // The typed character goes with the key-down only.
  static void press(unsigned vk, char16_t typed = 0) {
    queueKey(vk, true, typed);
    queueKey(vk, false);
  }
  Hwnd owner{};
};

TEST_F(Dialogs, ControlsComeFromTheTemplateInDialogUnitsAndTheOwnerWaitsDisabled) {
  Size base = baseUnits();
  int got = run([this, base] {
    Hwnd d = activeDialog();
    ASSERT_NE(d, kNoWindow);
    EXPECT_FALSE(isWindowEnabled(owner));
    EXPECT_EQ(getActiveWindow(), d);
    EXPECT_EQ(getWindowText(d), u"统计");
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height. The right edge is 30 + 50 = 80 units and the bottom 60 + 14 = 74; with a base of 8
    // by 16 the button would be {60, 120, 160, 148}.
    EXPECT_EQ(getParentRect(getDlgItem(d, 1005)), (Rect{30 * base.width / 4, 60 * base.height / 8,
                                                       80 * base.width / 4, 74 * base.height / 8}));
    EXPECT_EQ(getDlgItemText(d, 1000), u"您的网络总流量约为0.00B");
    EXPECT_EQ(getFocus(), getDlgItem(d, 1005)) << "the first tab stop";
    press(VK_TAB);
    // Checked in a call of its own, queued behind the Tab and ahead of the tap on OK: here the key
    // has not been handled yet, and after the tap the dialog would be gone.
    queueCall([d] { EXPECT_EQ(getFocus(), getDlgItem(d, IDOK)); });
    tapItem(IDOK);
  }, 77);
  // No handler is set, so it is the default handling that turns the button's command into the
  // result.
  EXPECT_EQ(got, IDOK);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen[0].msg, WM_INITDIALOG);
  EXPECT_EQ(gSeen[0].l, 77);
  EXPECT_TRUE(isWindowEnabled(owner));
  EXPECT_EQ(getActiveWindow(), owner);
  EXPECT_EQ(activeDialog(), kNoWindow);
}

// The window manager's rules while a modal dialog is up: whatever the
// program does to its disabled owner (raise it, activate it, focus one of
// its children — as a focus restore posted just before the dialog opened
// does), the dialog stays the topmost, active window and keeps the keys.
// Afterwards the owner gets its focus back.
TEST_F(Dialogs, TheDisabledOwnerNeverComesAboveItsDialog) {
  Hwnd edit = createWindow({.className = "EDIT", .style = WS_CHILD | WS_VISIBLE, .rect = {4, 4, 100, 24},
                            .parent = owner, .id = 7});
  // Gives the owner a focus to lose, so that its return can be checked at the end.
  setFocus(edit);
  struct Step { const char* name; std::function<void()> act; };
  const std::vector<Step> steps = {
      {"focus a child of the owner", [edit] { setFocus(edit); }},
      {"activate the owner", [this] { setActiveWindow(owner); }},
      {"raise the owner", [this] { bringWindowToTop(owner); }},
      {"show the owner again", [this] { showWindow(owner, SW_SHOW); }},
  };
  int got = run([&] {
    Hwnd d = activeDialog();
    ASSERT_NE(d, kNoWindow);
    EXPECT_EQ(getTopLevel(getFocus()), d) << "a dialog without tab stops takes the keys itself";
    for (const Step& step : steps) {
      step.act();
      std::vector<Hwnd> tops = getTopLevelWindows();
      // The position in the list from topmost down, so a smaller index means higher on the screen.
      auto at = [&](Hwnd w) { return std::find(tops.begin(), tops.end(), w) - tops.begin(); };
      EXPECT_LT(at(d), at(owner)) << step.name;
      EXPECT_EQ(getActiveWindow(), d) << step.name;
      EXPECT_NE(getFocus(), edit) << step.name;
    }
    endDialog(d, IDOK);
  });
  EXPECT_EQ(got, IDOK);
  EXPECT_EQ(getActiveWindow(), owner);
  EXPECT_EQ(getFocus(), edit) << "the owner's focus comes back";
}

// Owned windows keep their place above their owner when it is raised, in
// the order they had; an unowned window can still go above both.
TEST_F(Dialogs, RaisingAnOwnerBringsWhatItOwnsAlong) {
  Hwnd first = createWindow({.className = "main", .style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 50, 50}, .parent = owner});
  Hwnd second = createWindow({.className = "main", .style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 50, 50}, .parent = owner});
  Hwnd other = createWindow({.className = "main", .style = WS_VISIBLE, .rect = {0, 26, 240, 320}});
  ASSERT_EQ(getTopLevelWindows().front(), other);
  bringWindowToTop(owner);
  // The owned pair keeps its order and moves as a block with the owner, from behind `other` to in
  // front of it.
  EXPECT_EQ(getTopLevelWindows(), (std::vector<Hwnd>{second, first, owner, other}));
  setWindowZOrder(first, kHwndBottom);
  EXPECT_EQ(getTopLevelWindows(), (std::vector<Hwnd>{second, first, owner, other})) << "never below its owner";
}

TEST_F(Dialogs, TheCloseMessageEndsWithWhatTheProcedureSays) {
  // Returning 1 marks the message as handled; 0 leaves it to the default, which would end with
  // IDCANCEL.
  gHandler = [](Hwnd h, std::uint32_t msg, WParam, LParam) -> LResult {
    if (msg != WM_CLOSE) return 0;
    endDialog(h, kCloseResult);
    return 1;
  };
  EXPECT_EQ(run([] { press(VK_ESCAPE, 0x1B); }), kCloseResult) << "Escape, as automation's key Escape";
  EXPECT_EQ(run([] { postMessage(activeDialog(), WM_CLOSE, 0, 0); }), kCloseResult);
  gHandler = nullptr;
  EXPECT_EQ(run([] { press(VK_ESCAPE); }), IDCANCEL) << "left alone, closing is Cancel";
}

TEST_F(Dialogs, ButtonsReachTheProcedureAndAMissingTemplateFails) {
  gHandler = [](Hwnd h, std::uint32_t msg, WParam w, LParam) -> LResult {
    if (msg == WM_COMMAND && loWord(w) == 1005) endDialog(h, 1005);
    return 0;
  };
  EXPECT_EQ(run([] { tapItem(1005); }), 1005);
  // Called directly and not through run(), whose callback would stay queued when no dialog loop
  // starts.
  EXPECT_EQ(dialogBox(424242, owner, testProc), -1);
  // The owner is a plain window, not a dialog, so there is nothing to end.
  EXPECT_FALSE(endDialog(owner, 1));
}

TEST_F(Dialogs, FullScreenSetUpFillsTheDesktopLowersThePanelAndDoneSendsOk) {
  gHandler = [](Hwnd h, std::uint32_t msg, WParam, LParam) -> LResult {
    if (msg == WM_INITDIALOG) initDialog(h, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_SIZEDLGFULLSCREEN);
    return 0;
  };
  // Raised first so that SHIDIF_SIPDOWN has a panel to lower.
  shell::showInputPanel(true);
  // The lambda is called on the spot to yield the menu id, so the menu is registered before
  // create() looks for it.
  Hwnd ownBar = menubar::create(owner, [] {
    resource::registerMenu({.id = 9146, .items = {{.command = 32808, .text = u"最小化"}}});
    return 9146;
  }());
  int got = run([ownBar] {
    Hwnd d = activeDialog();
    EXPECT_EQ(getWindowRect(d), (Rect{0, display::barHeight(), 240, 320 - menubar::barHeight()}));
    EXPECT_FALSE(shell::inputPanelShown());
    Hwnd bar = menubar::visibleBar();
    EXPECT_NE(bar, ownBar) << "the dialog's bar is the one showing";
    EXPECT_EQ(menubar::ownerOf(bar), d);
    menubar::pressKey(bar, 0);
  });
  EXPECT_EQ(got, IDOK);
  bool resized = false;
  for (const Seen& s : gSeen) resized = resized || s.msg == WM_SIZE;
  EXPECT_TRUE(resized) << "the procedure can lay out again on resizing";
  EXPECT_EQ(menubar::visibleBar(), ownBar) << "the dialog's bar went with it";
}

TEST_F(Dialogs, AQuitEndsTheDialogAndStaysPending) {
  // The result is 0, not the quit code 5; the quit is left for the outer loop to find.
  EXPECT_EQ(run([] { postQuitMessage(5); }), 0);
  EXPECT_TRUE(quitPending());
}

struct BoxCase {
  // Becomes the test's name suffix, so gtest allows only letters, digits and underscores.
  const char* name;
  unsigned type;
  int tapButton;  // 0: close with Escape instead
  int want;
};

class Boxes : public Dialogs, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(Boxes, AnswerWithTheButtonOrTheCloseResult) {
  const BoxCase& c = GetParam();
  queueCall([c] {
    Hwnd box = activeDialog();
    ASSERT_NE(box, kNoWindow);
    Rect r = getWindowRect(box);
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, 240);
    EXPECT_EQ(getWindowText(box), u"请确认");
    // The button's control id is also the answer it gives, and no button has id 0, which leaves 0
    // free to mean Escape.
    if (c.tapButton) tapItem(c.tapButton);
    else press(VK_ESCAPE, 0x1B);
  });
  EXPECT_EQ(messageBox(owner, u"您是否确定要清空流量统计？", u"请确认", c.type), c.want);
}

// The last three cases close the box without a button: a Yes/No box then answers No, a plain OK
// box OK, and one with Cancel answers Cancel.
INSTANTIATE_TEST_SUITE_P(Cases, Boxes,
                         ::testing::Values(BoxCase{"Yes", MB_YESNO | MB_ICONQUESTION, IDYES, IDYES},
                                           BoxCase{"No", MB_YESNO, IDNO, IDNO},
                                           BoxCase{"YesNoClosedIsNo", MB_YESNO, 0, IDNO},
                                           BoxCase{"OkClosedIsOk", MB_OK, 0, IDOK},
                                           BoxCase{"OkCancelClosedIsCancel", MB_OKCANCEL, 0, IDCANCEL}),
                         [](const auto& info) { return std::string(info.param.name); });

// The statistics flow: a question over a running dialog; the dialog goes on.
TEST_F(Dialogs, MessageBoxOverADialogReturnsToIt) {
  int answer = 0, asked = 0;
  gHandler = [&answer, &asked](Hwnd h, std::uint32_t msg, WParam w, LParam) -> LResult {
    if (msg == WM_COMMAND && loWord(w) == 1005) {
      ++asked;
      // Queued before messageBox blocks, so it runs in the box's loop, where the active dialog is
      // the box and IDNO is found there.
      queueCall([] { tapItem(IDNO); });
      answer = messageBox(h, u"您是否确定要清空流量统计？", u"请确认", MB_YESNO);
      EXPECT_TRUE(isWindowEnabled(h)) << "enabled again once the box has gone";
      EXPECT_EQ(activeDialog(), h);
      // Queued only after the box has gone, so the tap looks for OK in the statistics dialog. That
      // command gets 0 below, and the default handling ends the dialog with IDOK.
      queueCall([] { tapItem(IDOK); });
      return 1;
    }
    return 0;
  };
  int got = run([] { tapItem(1005); });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(got, IDOK);
}

}  // namespace
