// The message popup over its owner on both screen classes: place, soft
// keys, the question's confirmation, a question over an open popup, the
// relayout, and how each kind looks.
#include <gtest/gtest.h>

#include <filesystem>

#include "StatusFrame.h"
#include "UiHandset.h"
#include "files/ProgramValues.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/menubar.h"
#include "resources/Resources.h"
#include "ui/FrameStatus.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"

namespace {

using namespace platform;
using namespace lexora;
using uitest::Handset;
using uitest::StatusFrame;

// The expected popup geometry in pixels for one display. The big screen doubles each measure of
// the small one: height 53 becomes 106, side margin 4 becomes 8 and bottom gap 5 becomes 10.
struct Screen {
  int width, height, dpi;
  const char* name;
  int popupHeight, sideMargin, bottomGap;
};
const Screen kScreens[] = {{240, 320, 96, "small", 53, 4, 5}, {480, 640, 192, "big", 106, 8, 10}};

// Opens the popup over the frame, runs `inside` while it is open, then
// presses soft key `key` (0 left, 1 right).
void showAndPress(StatusFrame& frame, int key, const std::function<void()>& inside = {}) {
  // The call is scheduled before showPopup because showPopup returns only once the popup has
  // closed. Without a key press waiting in the loop, the test would hang there. Capturing by
  // reference works because this function is still on the stack when the call runs.
  uitest::runAt(50, [&] {
    if (inside) inside();
    uitest::pressPopupKey(key);
  });
  noticePopup().showPopup(frame.window());
  // Handles what the close left in the queue, such as the request to restore the focus, before the
  // caller checks its counts.
  pumpPending();
}

// noticePopup() hands every test the same object, so a confirm message set by one test would carry
// over to the next unless it is cleared here.
class PopupTest : public ::testing::Test {
protected:
  void TearDown() override { noticePopup().setConfirmMessage(0); }
};

TEST_F(PopupTest, SitsAboveTheOwnersBottomWithItsMarginsOnBothScreens) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    Handset h(s.width, s.height, s.dpi);
    StatusFrame frame(h.owner());
    noticePopup().setKind(NoticePopup::Success);
    noticePopup().setText(u"单词添加成功");
    Rect owner = getWindowRect(frame.window());
    Rect popup;
    Hwnd bar = kNoWindow;
    bool ownerEnabled = true;
    // Everything about the open popup is copied out from inside the call, since its window,
    // soft-key bar and region are gone once showAndPress returns.
    showAndPress(frame, 0, [&] {
      popup = getWindowRect(noticePopup().window());
      bar = noticePopup().menuBar();
      ownerEnabled = isWindowEnabled(h.mainWindow());  // the owner's top-level window
      EXPECT_EQ(noticePopup().region().bounds(), (Rect{0, 0, popup.width(), s.popupHeight}));
      EXPECT_EQ(dialog::activeDialog(), noticePopup().window());
      EXPECT_NE(getDlgItem(noticePopup().window(), res::IDC_POPUP_TEXT), kNoWindow);
    });
    EXPECT_EQ(popup.height(), s.popupHeight);
    EXPECT_EQ(popup.left, owner.left + s.sideMargin);
    EXPECT_EQ(popup.right, owner.right - s.sideMargin);
    EXPECT_EQ(popup.bottom, owner.bottom - s.bottomGap);
    // While the popup is open the whole top-level window is disabled, not just the frame given as
    // owner; closing it enables that window again.
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(isWindowEnabled(h.mainWindow()));
    EXPECT_FALSE(noticePopup().isOpen());
    EXPECT_FALSE(isWindow(bar));
    EXPECT_TRUE(noticePopup().region().empty());
    pumpPending();
    EXPECT_EQ(frame.focusRestores(), 1);
  }
}

TEST_F(PopupTest, SoftKeysOfEachKind) {
  Handset h(240, 320, 96);
  StatusFrame frame(h.owner());
  struct Case {
    int kind;
    int menu;
    int key;
    bool confirms;
  };
  const Case cases[] = {
      {NoticePopup::Success, res::IDM_POPUP_OK, 0, false},
      {NoticePopup::Error, res::IDM_POPUP_OK, 0, false},
      {NoticePopup::Question, res::IDM_POPUP_QUESTION, 1, false},  // "取消"
      {NoticePopup::Question, res::IDM_POPUP_QUESTION, 0, true},   // "确定"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " key " << c.key);
    // One frame serves all four cases and its log keeps growing, so each case measures only its
    // own increase.
    int before = frame.count(UM_OPEN_DOWNLOAD);
    noticePopup().setKind(c.kind);
    noticePopup().setText(u"发现新版本，是否立即下载?");
    // The confirm message is set for every kind, to show that only a question answered with the
    // left key sends it. Success and Error ignore it, and so does the right key.
    noticePopup().setConfirmMessage(UM_OPEN_DOWNLOAD);
    int menu = 0;
    showAndPress(frame, c.key, [&] { menu = menubar::menuOf(noticePopup().menuBar())->id; });
    pumpPending();
    EXPECT_EQ(menu, c.menu);
    EXPECT_FALSE(noticePopup().isOpen());
    EXPECT_EQ(frame.count(UM_OPEN_DOWNLOAD) - before, c.confirms ? 1 : 0);
  }
  // One focus request for each of the four popups, whichever key closed it.
  EXPECT_EQ(frame.focusRestores(), 4);
}

// The second showPopup must not start a nested wait or rebuild the soft keys. Text and kind change
// to the question's, yet the menu is still the single OK one, so one press of key 0 ends it.
TEST_F(PopupTest, AQuestionOverAnOpenPopupTakesItsTextAndKeepsItsKeys) {
  Handset h(240, 320, 96);
  StatusFrame frame(h.owner());
  noticePopup().setKind(NoticePopup::Success);
  noticePopup().setText(u"同步成功");
  int menu = 0;
  std::u16string text;
  int kind = -1;
  showAndPress(frame, 0, [&] {
    noticePopup().setKind(NoticePopup::Question);
    noticePopup().setText(u"您确定要清空单词本吗?");
    noticePopup().showPopup(frame.window());  // open: repaints only
    menu = menubar::menuOf(noticePopup().menuBar())->id;
    text = noticePopup().text();
    kind = noticePopup().kind();
  });
  EXPECT_EQ(menu, res::IDM_POPUP_OK);
  EXPECT_EQ(text, u"您确定要清空单词本吗?");
  EXPECT_EQ(kind, NoticePopup::Question);
}

// The main window loses 80 pixels of width and 100 of height while the popup is open. The new
// place is worked out from the main window: 8 in from each side, 10 above the bottom and 106 high,
// so its right edge ends 80 + 8 left of the old window edge.
TEST_F(PopupTest, RelayoutFollowsTheMainWindow) {
  Handset h(480, 640, 192);
  StatusFrame frame(h.owner());
  noticePopup().setKind(NoticePopup::Error);
  noticePopup().setText(u"暂时无法访问网络");
  Rect moved;
  showAndPress(frame, 0, [&] {
    Rect main = getWindowRect(h.mainWindow());
    moveWindow(h.mainWindow(), {main.left, main.top, main.right - 80, main.bottom - 100});
    noticePopup().relayoutPopup();
    pumpPending();
    moved = getWindowRect(noticePopup().window());
  });
  Rect main = getWindowRect(h.mainWindow());
  EXPECT_EQ(moved, (Rect{main.left + 8, main.bottom - 10 - 106, main.right - 8, main.bottom - 10}));
}

TEST_F(PopupTest, MissingPicturesLeaveTheirPartsUnpainted) {
  Handset h(240, 320, 96);
  // The folder has to go before the StatusFrame is made, because its constructor loads the popup
  // pictures. The Handset comes first, as it supplies the folder.
  std::filesystem::remove_all(h.programFolder() + "img");
  StatusFrame frame(h.owner());
  noticePopup().setKind(NoticePopup::Error);
  noticePopup().setText(u"暂时无法访问网络");
  gdi::Color edge;
  showAndPress(frame, 0, [&] {
    pumpPending();
    Rect r = getWindowRect(noticePopup().window());
    edge = display::screen()->pixel(r.left + 3, r.top + r.height() / 2);
  });
  EXPECT_EQ(edge, gdi::rgb(0xEC, 0xF4, 0xFD));  // the frame under it still shows
  EXPECT_FALSE(noticePopup().isOpen());
}

TEST_F(PopupTest, APopupWhoseOwnerGoesIsClosedForTheNextMessage) {
  Handset h(240, 320, 96);
  auto frame = std::make_unique<StatusFrame>(h.owner());
  noticePopup().setKind(NoticePopup::Error);
  // No key is pressed here: destroying the main window, which takes the frame with it, has to end
  // the wait inside showPopup by itself.
  uitest::runAt(50, [&] { destroyWindow(h.mainWindow()); });
  noticePopup().showPopup(frame->window());
  EXPECT_FALSE(noticePopup().isOpen());
  // The old frame must be released before the second one is made, since its destructor clears the
  // global pointer through which the window procedure finds its frame.
  frame.reset();
  Hwnd newMain = createWindow({.className = "uitest-main", .style = WS_VISIBLE});
  programValues().mainWindow = newMain;
  StatusFrame second(newMain);
  bool opened = false;
  uitest::runAt(50, [&] {
    opened = noticePopup().isOpen();
    uitest::pressPopupKey(0);
  });
  // This opens the popup through the frame's own status path and returns after the scheduled key
  // press, so `opened` is already set when it is checked.
  sendShowStatus(second.window(), u"发音失败", STATUS_ERROR);
  EXPECT_TRUE(opened);
}

// Of 100 characters only the first 63 are kept. Kinds outside the known range, 7 and -1, are
// ignored and leave the last valid kind in place.
TEST_F(PopupTest, TextIsCutTo63Characters) {
  noticePopup().setText(std::u16string(100, u'字'));
  EXPECT_EQ(noticePopup().text().size(), NoticePopup::kMaxText);
  noticePopup().setKind(7);  // no such kind: kept as it was
  noticePopup().setKind(NoticePopup::Error);
  noticePopup().setKind(-1);
  EXPECT_EQ(noticePopup().kind(), NoticePopup::Error);
}

TEST_F(PopupTest, ScreenshotsOfEachKindOnBothScreens) {
  const struct {
    int kind;
    const char* name;
    const char16_t* text;
  } kinds[] = {{NoticePopup::Success, "success", u"单词添加成功"},
               {NoticePopup::Error, "error", u"暂时无法访问网络"},
               {NoticePopup::Question, "question", u"发现新版本，是否立即下载?"}};
  for (const Screen& s : kScreens) {
    for (const auto& k : kinds) {
      Handset h(s.width, s.height, s.dpi);
      StatusFrame frame(h.owner());
      noticePopup().setKind(k.kind);
      noticePopup().setText(k.text);
      gdi::Color corner, middle;
      showAndPress(frame, 0, [&] {
        pumpPending();
        Rect r = getWindowRect(noticePopup().window());
        // The corner pixel tells whether the popup's shape is cut away there, while the middle
        // one, two rows below the top edge, must be covered by the popup on both screens.
        corner = display::screen()->pixel(r.left, r.top);
        middle = display::screen()->pixel(r.left + r.width() / 2, r.top + 2);
        h.screenshot(std::string("popup-") + k.name + "-" + s.name);
      });
      SCOPED_TRACE(std::string(k.name) + " " + s.name);
      // The big screen's corners are rounded off (the frame shows through);
      // the small screen's 2-pixel corner ellipse still covers its corner pixel.
      if (programValues().bigScreen) {
        EXPECT_EQ(corner, gdi::rgb(0xEC, 0xF4, 0xFD));
      } else {
        EXPECT_NE(corner, gdi::rgb(0xEC, 0xF4, 0xFD));
      }
      EXPECT_NE(middle, gdi::rgb(0xEC, 0xF4, 0xFD));
    }
  }
}

}  // namespace
