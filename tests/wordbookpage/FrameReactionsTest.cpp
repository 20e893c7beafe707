// The frame's reactions to the wordbook's messages, on a test frame that
// hands its messages to them and records the status texts it is sent: the
// login page shown and hidden, soft keys off and on, status texts and
// kinds, the list reloaded after a synchronisation, the login decision
// queuing a login request, and the detail view with "详细" and "取消".
#include <gtest/gtest.h>

#include "PageFixture.h"
#include "platform/menubar.h"
#include "render/PageRenderer.h"
#include "ui/UiMessages.h"
#include "wordbook/LoginPage.h"
#include "wordbook/WordDetailView.h"
#include "wordbook/WordbookFrameReactions.h"
#include "wordbook/WordbookMessages.h"
#include "wordbook/WordbookPage.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora::test {
namespace {

using namespace platform;

// Messages are posted to a bare frame whose hook hands them to handleWordbookFrameMessage, and the
// tests then read what the windows, the store and the recorded lists hold. The hook answers
// UM_SHOW_STATUS itself and copies it into statuses_, so neither popup nor wait bar opens here.
// What the store wants to send lands in requests_ through its request sink. Reactions may post
// further messages, so the loop has to be pumped before results are read, and the recorded lists
// cleared before a step that counts them.
struct Status {
  std::u16string text;
  int kind;
  friend bool operator==(const Status&, const Status&) = default;
};

class FrameReactionsTest : public ::testing::Test, public PageFixture {
protected:
  // openPageScreen comes first: it makes frame_ and store_, which the windows and parts_ need, and
  // it empties the frame hook, so a hook set earlier would be lost.
  void SetUp() override {
    openPageScreen(Screen::Big);
    Rect client = getClientRect(frame_);
    ASSERT_NE(login_.create(frame_, client), kNoWindow);
    ASSERT_NE(detail_.create(frame_, client), kNoWindow);
    ASSERT_NE(page_.create(frame_, pageRect(), store_.get()), kNoWindow);
    page_.show(true);
    parts_ = {frame_, store_.get(), &page_, &login_, &detail_};
    // The response handler is ignored, so no answer ever comes from this sink and a requested
    // login stays pending for the rest of the test.
    store_->setRequestSink([this](const std::u16string& text, ResponseHandler*, ServerSlot slot) {
      requests_.push_back({platform::text::toUtf8(text), slot});
    });
    frameHook() = [this](std::uint32_t msg, WParam w, LParam l) {
      if (msg == UM_SHOW_STATUS) {
        // The text pointer travels in wParam and the kind in lParam. The text is copied at once,
        // so the record does not depend on the sender's buffer, and a null pointer is recorded as
        // an empty text.
        statuses_.push_back({w ? reinterpret_cast<const char16_t*>(w) : u"", static_cast<int>(l)});
        return true;
      }
      return handleWordbookFrameMessage(parts_, msg, w, l);
    };
    pumpFor(0);
  }
  void TearDown() override { closePageScreen(); }

  // The message goes through the queue, and pumpFor(0) runs it before returning, so callers can
  // check its effects on the next line.
  void post(std::uint32_t msg, WParam w = 0) {
    postMessage(frame_, msg, w, 0);
    pumpFor(0);
  }

  LoginPage login_;
  WordDetailView detail_;
  WordbookPage page_;
  WordbookFrameParts parts_;
  std::vector<Status> statuses_;
  std::vector<std::pair<std::string, ServerSlot>> requests_;
};

// One message with the exact status it must produce, and the state of the login page and its first
// soft key afterwards.
struct ResultCase {
  std::uint32_t msg;
  WParam wParam;
  Status status;
  bool loginStays;
  bool keysOn;
};

// The last row covers a progress step outside 1 to 4: step 9 falls back to the text of step 1.
TEST_F(FrameReactionsTest, LoginAndSyncResults) {
  const ResultCase cases[] = {
      {UM_WB_NETWORK_FAILED, 0, {u"暂时无法访问网络", STATUS_ERROR}, false, false},
      {UM_WB_USER_UNKNOWN, 0, {u"用户名或密码错误", STATUS_ERROR}, true, true},
      {UM_WB_PASSWORD_WRONG, 0, {u"用户名或密码错误", STATUS_ERROR}, true, true},
      {UM_WB_SYNC_DONE, 0, {u"单词本同步成功", STATUS_SUCCESS}, false, false},
      {UM_WB_SYNC_FAILED, 0, {u"单词本同步失败", STATUS_ERROR}, false, false},
      {UM_WB_PROGRESS, 1, {u"正在同步单词本", STATUS_SYNC_PROGRESS}, true, false},
      {UM_WB_PROGRESS, 2, {u"正在进行本地处理", STATUS_SYNC_PROGRESS}, true, false},
      {UM_WB_PROGRESS, 3, {u"正在准备本地数据", STATUS_SYNC_PROGRESS}, true, false},
      {UM_WB_PROGRESS, 4, {u"正在复制数据到新用户", STATUS_SYNC_PROGRESS}, true, false},
      {UM_WB_PROGRESS, 9, {u"正在同步单词本", STATUS_SYNC_PROGRESS}, true, false},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.msg << " " << c.wParam);
    post(UM_SHOW_LOGIN);
    ASSERT_TRUE(login_.visible());
    // With the keys off beforehand, keysOn can be true only if the reaction switched them on:
    // UM_WB_PASSWORD_WRONG does, while UM_WB_PROGRESS leaves them off.
    login_.enableSoftKeys(false);  // as during a login
    // Cleared after the page is shown, so that nothing caused by showing it counts as a reaction
    // to the message under test.
    statuses_.clear();
    frameMessages().clear();
    post(c.msg, c.wParam);
    // Comparing whole vectors also fails on a second status, not just on a wrong one.
    EXPECT_EQ(statuses_, std::vector<Status>{c.status});
    EXPECT_EQ(login_.visible(), c.loginStays);
    EXPECT_EQ(isWindowVisible(login_.window()), c.loginStays);
    EXPECT_EQ(menubar::isKeyEnabled(login_.menuBar(), 0), c.keysOn);
    // Hiding the login page asks for the focus to be restored exactly once; a page that stays must
    // not ask for it.
    EXPECT_EQ(takeFrameMessages(UM_RESTORE_FOCUS).size(), c.loginStays ? 0u : 1u);
    // A page that stayed is closed here, and its messages are pumped out, so the next row starts
    // from a hidden page.
    if (login_.visible()) login_.hide();
    pumpFor(0);
  }
  statuses_.clear();
  post(UM_WB_LOGGED_IN);
  EXPECT_TRUE(statuses_.empty());
}

TEST_F(FrameReactionsTest, SyncDoneReloadsTheList) {
  ASSERT_EQ(page_.list().rowCount(), 0);
  // The rows are written through a second connection, so the page has no notice of them until the
  // message arrives.
  seedWords(3);
  post(UM_WB_SYNC_DONE);
  EXPECT_EQ(page_.list().rowCount(), 3);
  EXPECT_TRUE(isWindowVisible(page_.list().window()));
}

TEST_F(FrameReactionsTest, ChangedWordbookReloadsAtTheNextShowing) {
  seedWords(2);
  post(UM_WORDBOOK_CHANGED);
  EXPECT_TRUE(page_.dirty());
  // The message only marks the page as dirty, even though the page is showing; the two new rows
  // appear after it is hidden and shown again.
  EXPECT_EQ(page_.list().rowCount(), 0);
  page_.show(false);
  page_.show(true);
  EXPECT_EQ(page_.list().rowCount(), 2);
}

TEST_F(FrameReactionsTest, LoginDecisionSendsTheLoginOnce) {
  post(UM_SHOW_LOGIN);
  EXPECT_EQ(getFocus(), login_.nameBox().edit());
  login_.fill(u"Bob", u"pw");
  sendMessage(login_.window(), WM_COMMAND, makeWParam(res::IDC_LOGIN_OK, 0), 0);
  pumpFor(0);
  EXPECT_EQ(statuses_, (std::vector<Status>{{u"正在登录Corvane通行证", STATUS_PROGRESS}}));
  EXPECT_FALSE(menubar::isKeyEnabled(login_.menuBar(), 0));
  EXPECT_FALSE(menubar::isKeyEnabled(login_.menuBar(), 1));
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].second, SLOT_ACCOUNT);
  EXPECT_NE(requests_[0].first.find("username=bob&"), std::string::npos);
  EXPECT_EQ(requests_[0].first.find("pw&"), std::string::npos) << "only the digest travels";
  auto stored = store_->storedCredentials();
  ASSERT_TRUE(stored);
  // The account is stored before any answer has come, with the name in lower case: "Bob" is kept
  // and sent as "bob".
  EXPECT_EQ(stored->name, u"bob");

  // The server asks for another exchange: with no session yet the store
  // logs in again; the login page stays.
  requests_.clear();
  post(UM_WB_SYNC_AGAIN);
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_TRUE(login_.visible());
}

TEST_F(FrameReactionsTest, FocusGoesToTheLoginPageWhileItShows) {
  seedWords(1);
  page_.reloadList();
  post(UM_SHOW_LOGIN);
  // The target depends on whether the login page is visible at the time of the call, so the same
  // call leads to the name box first and to the list after hide().
  restoreWordbookFocus(parts_);
  EXPECT_EQ(getFocus(), login_.nameBox().edit());
  login_.hide();
  restoreWordbookFocus(parts_);
  EXPECT_EQ(getFocus(), page_.list().window());
}

TEST_F(FrameReactionsTest, DetailViewShowsTheEntryAndLooksItUp) {
  seedWords(2);
  page_.reloadList();
  // The newest word comes first: w0001, created one second later, is row 0, and w0000 is row 1.
  page_.list().select(1);
  sendMessage(page_.window(), WM_COMMAND, makeWParam(res::IDC_WB_VIEW, 0), 0);
  pumpFor(0);
  ASSERT_TRUE(detail_.visible());
  EXPECT_TRUE(isWindowVisible(detail_.menuBar()));
  std::string html = automation::runCommand("html 6030");
  EXPECT_NE(html.find("w0000"), std::string::npos);
  // seedWords puts a backslash and an n between the two lines of a meaning; the first line must
  // become a list item of its own.
  EXPECT_NE(html.find("<li>meaning of w0000</li>"), std::string::npos);

  // A short entry sits at the bottom: the box ends DetailViewMargin above
  // the client bottom and is only as tall as its content.
  const LayoutMetrics& m = programValues().metrics;
  Rect c = getClientRect(detail_.window());
  Rect box = getParentRect(detail_.html().container());
  EXPECT_EQ(box.bottom, c.bottom - m.DetailViewMargin);
  EXPECT_EQ(box.left, m.DetailViewMargin);
  EXPECT_EQ(box.right, c.right - m.DetailViewMargin);
  EXPECT_GT(box.top, c.height() / 2);
  // The top is worked out upwards from the bottom. With a client bottom of 300, a margin of 10, a
  // footer of 30 and a layout height of 56, it is 300 - 10 - 30 - 60 = 200.
  EXPECT_EQ(box.top, c.bottom - m.DetailViewMargin - m.DetailViewFooter - (detail_.html().layoutHeight() + 4));

  frameMessages().clear();
  sendMessage(detail_.window(), WM_COMMAND, makeWParam(res::IDC_DETAIL_MORE, 0), 0);
  pumpFor(0);
  EXPECT_FALSE(detail_.visible());
  EXPECT_EQ(takeFrameMessages(UM_OPEN_IN_DICTIONARY).size(), 1u);
  EXPECT_EQ(takeFrameMessages(UM_RESTORE_FOCUS).size(), 1u);
  EXPECT_EQ(page_.selectedWord(), u"w0000") << "what the frame looks up";

  // Nothing is rendered or selected again: the message alone brings the view back.
  post(UM_SHOW_WORD_DETAIL);
  ASSERT_TRUE(detail_.visible());
  frameMessages().clear();
  sendMessage(detail_.window(), WM_COMMAND, makeWParam(res::IDC_DETAIL_CANCEL, 0), 0);
  pumpFor(0);
  EXPECT_FALSE(detail_.visible());
  EXPECT_FALSE(isWindowVisible(detail_.menuBar()));
  EXPECT_TRUE(takeFrameMessages(UM_OPEN_IN_DICTIONARY).empty());
}

TEST_F(FrameReactionsTest, LongEntryKeepsItsBoxBelowTheTopMargin) {
  std::u16string trans;
  for (int i = 0; i < 80; ++i) trans += u"很长的释义 line<br/>";
  // The entry is rendered directly, without a stored word, and the message then shows what the
  // shared renderer holds.
  ASSERT_TRUE(PageRenderer::instance().renderWordbookEntry(u"long", u"", trans.c_str()));
  post(UM_SHOW_WORD_DETAIL);
  const LayoutMetrics& m = programValues().metrics;
  Rect box = getParentRect(detail_.html().container());
  // Eighty lines are taller than the client area, so the upward calculation would put the top
  // above the window; it stops at the margin instead.
  EXPECT_EQ(box.top, m.DetailViewMargin);
}

}  // namespace
}  // namespace lexora::test
