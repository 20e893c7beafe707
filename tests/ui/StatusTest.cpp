// The frame's status path: worker codes become wait-bar texts, hides and
// error popups; two errors in a row open one popup.
#include <gtest/gtest.h>

#include "StatusFrame.h"
#include "UiHandset.h"
#include "net/ServerSlot.h"
#include "ui/FrameStatus.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"

namespace {

using namespace platform;
using namespace lexora;
using uitest::Handset;
using uitest::StatusFrame;

// What the frame shows after a code: the wait bar's text (empty: hidden)
// and whether the error popup is open.
struct Step {
  int code;
  std::u16string bar;
  bool popup = false;
};

class StatusTest : public ::testing::Test {
protected:
  void SetUp() override { frame = std::make_unique<StatusFrame>(handset.owner()); }
  void TearDown() override { frame.reset(); }
  // Posts the code as the worker does (twice: the worker repeats it on
  // every pass) and checks what shows. An open popup is looked at and
  // closed from inside its modal loop.
  void run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      SCOPED_TRACE(testing::Message() << "code " << s.code);
      bool popupSeen = false;
      std::u16string popupText;
      uitest::runAt(50, [&] {
        popupSeen = noticePopup().isOpen();
        popupText = noticePopup().text();
        uitest::pressPopupKey(0);
      });
      postMessage(frame->window(), UM_NET_STATUS, static_cast<WParam>(s.code), 0);
      postMessage(frame->window(), UM_NET_STATUS, static_cast<WParam>(s.code), 0);
      pumpFor(100);
      EXPECT_EQ(frame->bar().shown(), !s.bar.empty());
      if (!s.bar.empty()) {
        EXPECT_EQ(getWindowText(frame->bar().panel()), s.bar);
      }
      EXPECT_EQ(popupSeen, s.popup);
      if (s.popup) {
        EXPECT_EQ(popupText, u"暂时无法访问网络");
      }
      EXPECT_FALSE(noticePopup().isOpen());
    }
  }
  Handset handset{240, 320, 96};
  std::unique_ptr<StatusFrame> frame;
};

TEST_F(StatusTest, FirstRequestOfARun) {
  run({{NET_IDLE, u""},
       {NET_INIT, u"正在初始化网络"},
       {NET_IDLE, u""},
       {NET_CONNECT, u"正在连接服务器"},
       {NET_SEND, u"正在向服务器发送请求"},
       {NET_RECEIVE, u"正在接收服务器数据"},
       {NET_DONE, u""}});
  // Each change showed once; the repeats showed nothing.
  EXPECT_EQ(frame->shown().size(), 7u);
  EXPECT_EQ(frame->shown()[1].kind, STATUS_PROGRESS);
  EXPECT_EQ(frame->shown()[2].kind, STATUS_HIDE);
}

TEST_F(StatusTest, AServerThatNeverAnswers) {
  run({{NET_IDLE, u""}, {NET_CONNECT, u"正在连接服务器"}, {NET_SEND, u"正在向服务器发送请求"},
       {NET_RECEIVE, u"正在接收服务器数据"}});
  std::size_t before = frame->shown().size();
  run({{NET_ERROR, u"", true}});
  EXPECT_EQ(frame->shown().size(), before + 1);
  EXPECT_EQ(frame->shown().back().kind, STATUS_ERROR);
  run({{NET_FAILED, u""}});  // shows nothing: the error is already up
  EXPECT_EQ(frame->shown().size(), before + 1);
  EXPECT_EQ(frame->bar().shown(), false);
}

TEST_F(StatusTest, TwoErrorsInARowOpenOnePopup) {
  static const char16_t kFirst[] = u"发音失败";
  static const char16_t kSecond[] = u"登录失败";
  int opened = 0;
  std::u16string text;
  auto closer = [&] {
    if (!noticePopup().isOpen()) return;
    ++opened;
    text = noticePopup().text();
    uitest::pressPopupKey(0);
  };
  uitest::runAt(100, closer);
  uitest::runAt(300, closer);
  postMessage(frame->window(), UM_SHOW_STATUS, reinterpret_cast<WParam>(kFirst), STATUS_ERROR);
  postMessage(frame->window(), UM_SHOW_STATUS, reinterpret_cast<WParam>(kSecond), STATUS_ERROR);
  pumpFor(500);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(text, kFirst);
  EXPECT_EQ(frame->count(UM_SHOW_STATUS), 2);
  EXPECT_EQ(frame->focusRestores(), 1);
}

TEST_F(StatusTest, ProgressKindsAndHiding) {
  sendShowStatus(frame->window(), u"正在登录", STATUS_SYNC_PROGRESS);
  EXPECT_EQ(frame->bar().mode(), WaitBar::WordbookProgress);
  sendShowStatus(frame->window(), u"正在同步", STATUS_PROGRESS);  // already shown: only the text
  EXPECT_EQ(frame->bar().mode(), WaitBar::WordbookProgress);
  EXPECT_EQ(getWindowText(frame->bar().panel()), u"正在同步");
  sendShowStatus(frame->window(), u"ignored", 99);
  EXPECT_TRUE(frame->bar().shown());
  sendShowStatus(frame->window(), u"", STATUS_HIDE);
  EXPECT_FALSE(frame->bar().shown());
  pumpPending();
  EXPECT_EQ(frame->focusRestores(), 1);
}

TEST_F(StatusTest, PronunciationFailureIsAnError) {
  uitest::runAt(50, [&] { uitest::pressPopupKey(0); });
  postMessage(frame->window(), UM_PRONOUNCE_FAILED, 0, 0);
  pumpFor(100);
  ASSERT_FALSE(frame->shown().empty());
  EXPECT_EQ(frame->shown().back().text, u"发音失败");
  EXPECT_EQ(frame->shown().back().kind, STATUS_ERROR);
  EXPECT_EQ(noticePopup().kind(), NoticePopup::Error);
}

TEST(NetStatusText, MapsEveryCode) {
  for (int code : {NET_FAILED, 8, -1}) EXPECT_FALSE(netStatusText(code).has_value()) << code;
  EXPECT_EQ(netStatusText(NET_IDLE)->kind, STATUS_HIDE);
  EXPECT_EQ(netStatusText(NET_DONE)->kind, STATUS_HIDE);
  EXPECT_EQ(netStatusText(NET_ERROR)->kind, STATUS_ERROR);
}

}  // namespace
