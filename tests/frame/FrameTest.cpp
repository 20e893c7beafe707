// The frame in the started program: its tab row on both screen classes,
// choosing tabs, the focus coming back to the current page, and the update
// check's answers reaching the user.
#include <gtest/gtest.h>

#include <optional>

#include "app/AppMessages.h"
#include "files/ProgramValues.h"
#include "frame/FrameHandset.h"
#include "platform/controls.h"
#include "platform/menubar.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"
#include "wordbook/WordbookPageMessages.h"

namespace {

using namespace platform;
using frametest::FrameHandset;

int unit() {
  const lexora::ProgramValues& v = lexora::programValues();
  return v.textHeight + v.spacing;
}

Point centreOf(Hwnd w) {
  Rect r = getWindowRect(w);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(Frame, TabRowAndPagesFollowTheUnitOnBothScreens) {
  struct Case {
    int width, height, dpi;
  };
  for (const Case& c : {Case{240, 320, 96}, Case{480, 640, 192}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    FrameHandset handset(c.width, c.height, c.dpi);
    ASSERT_TRUE(handset.started());
    lexora::Frame& frame = handset.frame();
    // The main window is activated again, as the platform does on a return.
    sendMessage(handset.mainWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
    const int u = unit();
    const int tabHeight = u * 27 / 19;
    const int widths[3] = {u * 58 / 19, u * 58 / 19, u * 68 / 19};
    int x = 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(getParentRect(frame.tab(i).window()), (Rect{x, 0, x + widths[i], tabHeight})) << "tab " << i;
      x += widths[i];
    }
    const Rect client = getClientRect(frame.window());
    for (int tab = 0; tab < 3; ++tab)
      EXPECT_EQ(getParentRect(frame.pageWindow(tab)), (Rect{0, tabHeight, client.right, client.bottom})) << tab;
    // The strip runs along the row to the right edge; wherever its left
    // edge is, the wordbook tab is what the pen finds over the tab.
    Rect strip = getParentRect(frame.titleStrip().window());
    EXPECT_EQ(strip.right, client.right);
    EXPECT_EQ(strip.bottom, tabHeight);
    EXPECT_EQ(windowFromPoint(centreOf(frame.tab(2).window())), frame.tab(2).window());
    handset.screenshot("frame-dictionary-" + std::to_string(c.width) + "x" + std::to_string(c.height));
    handset.tapCentre(frame.tab(2).window());
    EXPECT_EQ(frame.currentTab(), 2);
    handset.screenshot("frame-wordbook-" + std::to_string(c.width) + "x" + std::to_string(c.height));
  }
}

TEST(Frame, LaidOutAgainOnlyWhenTheSizeChangesOrOnActivation) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  Hwnd main = handset.mainWindow();
  Hwnd frame = handset.frame().window();
  const Rect home = getParentRect(frame);
  const Rect elsewhere{0, 0, 100, 100};

  moveWindow(frame, elsewhere, false);
  sendMessage(main, WM_SIZE, SIZE_RESTORED, 0);  // same client size: nothing moves
  EXPECT_EQ(getParentRect(frame), elsewhere);

  sendMessage(main, WM_ACTIVATE, WA_ACTIVE, 0);  // activation lays it out every time
  EXPECT_EQ(getParentRect(frame), home);

  // A smaller client area (the input panel came up) moves the pages with it.
  Rect r = getWindowRect(main);
  moveWindow(main, {r.left, r.top, r.right, r.bottom - 100}, true);
  EXPECT_EQ(getParentRect(frame).bottom, home.bottom - 100);
  EXPECT_EQ(getParentRect(handset.frame().pageWindow(0)).bottom, home.bottom - 100);
}

TEST(Frame, ChoosingATabShowsItsPageAloneWithItsSoftKeys) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  lexora::Frame& frame = handset.frame();
  EXPECT_EQ(frame.currentTab(), 0);
  EXPECT_EQ(frame.tab(0).state(), 1);
  EXPECT_TRUE(isWindowVisible(frame.pageWindow(0)));

  struct Step {
    int tab;
    Hwnd bar;    // the soft-key bar that shows
    Hwnd focus;  // where the focus goes, or kNoWindow when not checked
  };
  const Step steps[] = {
      {1, lexora::programValues().menuBar, frame.translationPage().focusTarget()},
      {2, frame.wordbookPage().menuBar(), kNoWindow},
      {0, frame.dictionaryPage().menuBar(), kNoWindow},
      {1, lexora::programValues().menuBar, frame.translationPage().focusTarget()},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "tab " << s.tab);
    handset.tapCentre(frame.tab(s.tab).window());
    EXPECT_EQ(frame.currentTab(), s.tab);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(frame.tab(i).state(), i == s.tab ? 1 : 0) << "tab state " << i;
      EXPECT_EQ(isWindowVisible(frame.pageWindow(i)), i == s.tab) << "page " << i;
    }
    EXPECT_EQ(menubar::visibleBar(), s.bar);
    if (s.focus != kNoWindow) {
      EXPECT_EQ(getFocus(), s.focus);
    }
    handset.screenshot("frame-tab" + std::to_string(s.tab));
  }
}

TEST(Frame, TheFocusComesBackToTheCurrentPage) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  lexora::Frame& frame = handset.frame();
  handset.tapCentre(frame.tab(1).window());
  // The focus went elsewhere (an overlay took it); the main window asks the
  // frame to give it back.
  setFocus(frame.translationPage().output().edit());
  postMessage(handset.mainWindow(), lexora::UM_RESTORE_FOCUS, 0, 0);
  pumpPending();
  EXPECT_EQ(getFocus(), frame.translationPage().focusTarget());

  handset.tapCentre(frame.tab(2).window());
  setFocus(frame.tab(0).window());
  postMessage(frame.window(), lexora::UM_RESTORE_FOCUS, 0, 0);
  pumpPending();
  // The word list, or the page itself while the list is empty and hidden.
  lexora::WordbookPage& wordbook = frame.wordbookPage();
  EXPECT_EQ(getFocus(), isWindowVisible(wordbook.list().window()) ? wordbook.list().window() : wordbook.window());
}

TEST(Frame, AWordbookWordIsLookedUpOnTheDictionaryPage) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  lexora::Frame& frame = handset.frame();
  ASSERT_EQ(frame.store().addWord(u"apple", u"[ˈæpl]", u"n. 苹果"), lexora::StoreResult::Ok);
  postMessage(frame.window(), lexora::UM_WORDBOOK_CHANGED, 0, 0);
  pumpPending();
  handset.tapCentre(frame.tab(2).window());
  // The first row of the list.
  Hwnd list = frame.wordbookPage().list().window();
  Point row = clientToScreen(list, {40, lexora::programValues().metrics.WordRowHeight / 2});
  queuePen(PenAction::Down, row);
  queuePen(PenAction::Up, row);
  pumpPending();
  ASSERT_EQ(frame.wordbookPage().selectedWord(), std::optional<std::u16string>(u"apple"));

  // No server answers here: the failure popup that follows is closed.
  frametest::runAt(5000, [] {
    if (lexora::noticePopup().isOpen()) menubar::chooseCommand(32876);
  });
  sendMessage(frame.window(), lexora::UM_OPEN_IN_DICTIONARY, 0, 0);
  pumpFor(100);
  EXPECT_EQ(frame.currentTab(), 0);
  EXPECT_EQ(frame.tab(0).state(), 1);
  EXPECT_EQ(frame.tab(2).state(), 0);
  EXPECT_TRUE(isWindowVisible(frame.pageWindow(0)));
  EXPECT_FALSE(isWindowVisible(frame.pageWindow(2)));
  EXPECT_EQ(frame.dictionaryPage().searchBox().getText(), u"apple");
  pumpFor(6000);
}

TEST(Frame, CtrlASelectsTheWholeTextOfTheFocusedBox) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  lexora::Frame& frame = handset.frame();
  handset.tapCentre(frame.tab(1).window());
  lexora::TranslationPage& page = frame.translationPage();
  page.input().setText(u"hello world");
  sendMessage(page.focusTarget(), controls::EM_SETSEL, 3, 3);
  sendMessage(handset.mainWindow(), WM_COMMAND, 40002, 0);  // what the accelerator table sends
  std::uint32_t start = 0, end = 0;
  sendMessage(page.focusTarget(), controls::EM_GETSEL, reinterpret_cast<WParam>(&start),
              reinterpret_cast<LParam>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 11u);
  // The output box was not touched.
  sendMessage(page.output().edit(), controls::EM_GETSEL, reinterpret_cast<WParam>(&start),
              reinterpret_cast<LParam>(&end));
  EXPECT_EQ(start, end);
}

// Feeds the update check an answer as the worker would and lets the frame
// hear of it.
void answerUpdateCheck(lexora::Frame& frame, const std::string& version, const std::string& url) {
  const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><dictversion><ppc><latestversion>" + version +
                           "</latestversion><downloadurl>" + url + "</downloadurl></ppc></dictversion>";
  const std::string answer =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  lexora::UpdateCheckHandler& handler = frame.updateCheck();
  handler.reset();
  handler.onData(answer.data(), static_cast<int>(answer.size()));
  handler.onComplete();
}

TEST(Frame, NoNewerVersionSaysSo) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  std::u16string shown;
  int kind = -1;
  frametest::runAt(100, [&] {
    shown = lexora::noticePopup().text();
    kind = lexora::noticePopup().kind();
    menubar::chooseCommand(32876);  // "确定"
  });
  answerUpdateCheck(handset.frame(), "1.0.0", "http://portal.lexora.test/get");
  pumpFor(500);
  EXPECT_EQ(shown, u"未发现新版本");
  EXPECT_EQ(kind, lexora::NoticePopup::Success);
  EXPECT_FALSE(lexora::noticePopup().isOpen());
  EXPECT_TRUE(shell::launches().empty());
}

TEST(Frame, ANewerVersionIsDownloadedOnlyWhenConfirmed) {
  struct Case {
    const char* url;
    bool confirm;
    const char* opened;  // nullptr: nothing is opened
  };
  const Case cases[] = {
      {"http://portal.lexora.test/dl/LexoraDict.cab", true, "\"http://m.lexora.test/dl/LexoraDict.cab\""},
      {"http://portal.lexora.test/dl/LexoraDict.cab", false, nullptr},
      {"file:///etc/passwd", true, nullptr},  // a server must not open other schemes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    FrameHandset handset(480, 640, 192);
    ASSERT_TRUE(handset.started());
    std::u16string asked;
    frametest::runAt(100, [&] {
      asked = lexora::noticePopup().text();
      menubar::chooseCommand(c.confirm ? 32878 : 32880);
    });
    answerUpdateCheck(handset.frame(), "1.0.1", c.url);
    pumpFor(500);
    EXPECT_EQ(asked, u"发现新版本，是否立即下载?");
    if (c.opened) {
      ASSERT_EQ(shell::launches().size(), 1u);
      EXPECT_EQ(shell::launches()[0].program, "iexplore.exe");
      EXPECT_EQ(shell::launches()[0].commandLine, c.opened);
    } else {
      EXPECT_TRUE(shell::launches().empty());
    }
  }
}

}  // namespace
