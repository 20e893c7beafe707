// The login page on both screen classes: its layout from the layout table,
// the checks of "确定" with their status texts, the masked password box,
// the dimmed background, the soft keys, "取消", and the boxes filled from
// the account remembered by the store.
#include <gtest/gtest.h>

#include "PageFixture.h"
#include "platform/controls.h"
#include "platform/menubar.h"
#include "ui/UiMessages.h"
#include "wordbook/LoginPage.h"
#include "wordbook/WordbookFrameReactions.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora::test {
namespace {

using namespace platform;

// The tests run once on a big and once on a small screen. The buttons are reached by sending their
// command ids to the login window, and the outcome is read from the messages the frame recorded.
// No frame hook is set here, so a requested login remains a recorded message and nothing is sent
// to a server. The boxes are filled either directly with fill() or by queued typing, which needs
// the focus and a pumped loop.
class LoginPageTest : public ::testing::TestWithParam<Screen>, public PageFixture {
protected:
  void SetUp() override {
    openPageScreen(GetParam());
    ASSERT_NE(login_.create(frame_, getClientRect(frame_)), kNoWindow);
  }
  void TearDown() override { closePageScreen(); }

  // The text is pumped out before returning; otherwise a second call would move the focus while
  // characters for the first box were still queued.
  void typeInto(const FramedEdit& box, std::u16string_view text) {
    setFocus(box.edit());
    queueText(text);
    pumpFor(0);
  }
  void pressOk() {
    sendMessage(login_.window(), WM_COMMAND, makeWParam(res::IDC_LOGIN_OK, 0), 0);
    pumpFor(0);
  }

  LoginPage login_;
};

TEST_P(LoginPageTest, PanelAndBoxesFollowTheLayoutTable) {
  const ProgramValues& v = programValues();
  const LayoutMetrics& m = v.metrics;
  Rect c = getClientRect(login_.window());
  EXPECT_EQ(c, getClientRect(frame_));
  int th = v.textHeight;
  bool big = GetParam() == Screen::Big;
  // 5 text rows, two spacings and 4 for the boxes, then the gaps: 10, 10,
  // 4 x 4, 12 on a big screen; 5, 5, 4 x 2, 6 on a small one.
  int height = 5 * th + 2 * v.spacing + 4 + (big ? 10 + 10 + 16 + 12 : 5 + 5 + 8 + 6);
  int margin = big ? 10 : 5;
  // The panel hangs from the bottom of the client area, so its top follows from its height and
  // moves with the text height.
  Rect panel{margin, c.bottom - margin - height, c.right - margin, c.bottom - margin};
  EXPECT_EQ(login_.panelRect(), panel);
  int indent = panel.width() / 10;
  // Two text rows lie above the name box, each with a gap before it, and a row gap separates the
  // second one from the box.
  int boxTop = panel.top + m.LoginGapA + th + m.LoginGapB + th + m.LoginRowGap;
  // Each box is one text row plus the spacing and 2, which is where the two spacings and the 4 in
  // the panel height come from.
  int box = th + v.spacing + 2;
  EXPECT_EQ(getParentRect(login_.nameBox().container()),
            (Rect{panel.left + indent, boxTop, panel.right - indent, boxTop + box}));
  int passwordTop = boxTop + box + m.LoginRowGap + th + m.LoginRowGap;
  EXPECT_EQ(getParentRect(login_.passwordBox().container()),
            (Rect{panel.left + indent, passwordTop, panel.right - indent, passwordTop + box}));
  EXPECT_EQ(getDlgCtrlId(login_.nameBox().container()), IDC_LOGIN_NAME);
  EXPECT_EQ(getDlgCtrlId(login_.passwordBox().container()), IDC_LOGIN_PASSWORD);

  // Laid out again for another size, the boxes follow.
  Rect wider{0, 0, c.width(), c.height() - 40};
  login_.layout(wider);
  // The new area is 40 lower in height, and since the panel hangs from the bottom, the box rises
  // by the same 40.
  EXPECT_EQ(getParentRect(login_.nameBox().container()).top, boxTop - 40);
}

TEST_P(LoginPageTest, ShowDimsTheScreenAndHideHandsBackTheFocus) {
  // Something red under the page.
  Rect c = getClientRect(frame_);
  Hwnd red = createWindow({.className = "STATIC", .style = WS_CHILD | WS_VISIBLE, .rect = c, .parent = frame_});
  ASSERT_TRUE(registerClass({.name = "red-fill", .proc = [](Hwnd h, std::uint32_t msg, WParam w, LParam l) -> LResult {
                               if (msg != WM_PAINT) return defWindowProc(h, msg, w, l);
                               PaintScope ps(h);
                               ps.dc().fillRect(getClientRect(h), gdi::rgb(255, 0, 0));
                               return 0;
                             }}));
  destroyWindow(red);
  red = createWindow({.className = "red-fill", .style = WS_CHILD | WS_VISIBLE, .rect = c, .parent = frame_});
  // The red window must be painted before show(), because the page dims what is on the screen at
  // that moment.
  pumpFor(0);

  login_.show();
  pumpFor(0);
  EXPECT_TRUE(login_.visible());
  EXPECT_TRUE(isWindowVisible(login_.menuBar()));
  EXPECT_TRUE(menubar::isKeyEnabled(login_.menuBar(), 0));
  EXPECT_TRUE(menubar::isKeyEnabled(login_.menuBar(), 1));
  EXPECT_EQ(getFocus(), login_.nameBox().edit());
  // While shown, the page keeps a background as wide as the client area; hiding drops it, and the
  // width reads 0 again.
  EXPECT_EQ(login_.backgroundWidth(), c.width());
  // Red under black at 175/255: 255 x 80/255 = 80 left of red.
  gdi::Color dimmed = pixelAt(login_.window(), {2, 2});
  // The exact value is 255 x 80/255 = 80; one step either way is allowed for rounding.
  EXPECT_NEAR(dimmed.r, 80, 1);
  EXPECT_EQ(dimmed.g, 0);
  Rect panel = login_.panelRect();
  // Sampled just inside the lower left corner, away from the boxes: the panel has its own colour
  // and is not dimmed.
  EXPECT_EQ(pixelAt(login_.window(), {panel.left + 2, panel.bottom - 2}), gdi::rgb(223, 238, 251));

  login_.enableSoftKeys(false);
  EXPECT_FALSE(menubar::isKeyEnabled(login_.menuBar(), 0));
  EXPECT_FALSE(menubar::isKeyEnabled(login_.menuBar(), 1));

  frameMessages().clear();
  // The command goes straight to the window, so it works even though both soft keys were switched
  // off above.
  sendMessage(login_.window(), WM_COMMAND, makeWParam(res::IDC_LOGIN_CANCEL, 0), 0);
  pumpFor(0);
  EXPECT_FALSE(login_.visible());
  EXPECT_FALSE(isWindowVisible(login_.window()));
  EXPECT_FALSE(isWindowVisible(login_.menuBar()));
  EXPECT_EQ(login_.backgroundWidth(), 0);
  EXPECT_EQ(takeFrameMessages(UM_RESTORE_FOCUS).size(), 1u);
}

struct CheckCase {
  const char16_t* name;
  const char16_t* password;
  const char16_t* status;  // null: the login is requested
};

TEST_P(LoginPageTest, ChecksOfTheTypedText) {
  // An empty name, a space, characters outside ASCII and a plus sign are refused. Letters, a
  // digit, a dot, a hyphen, an at sign and an underscore pass, and a password may contain a space.
  const CheckCase cases[] = {
      {u"", u"pw", u"请填写正确的用户名"},
      {u"an na", u"pw", u"请填写正确的用户名"},
      {u"名字", u"pw", u"请填写正确的用户名"},
      {u"a+b", u"pw", u"请填写正确的用户名"},
      {u"anna", u"", u"请填写密码"},
      {u"Anna.B-1@mail_x", u"p w", nullptr},
  };
  // Shown once for all rows, since neither a refused check nor a request closes the page.
  login_.show();
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(platform::text::toUtf8(c.name));
    frameMessages().clear();
    login_.fill(c.name, c.password);
    pressOk();
    std::vector<FrameMessage> status = takeFrameMessages(UM_SHOW_STATUS);
    std::vector<FrameMessage> requested = takeFrameMessages(UM_LOGIN_REQUESTED);
    if (c.status) {
      ASSERT_EQ(status.size(), 1u);
      // The pointer is read after the message has been handled, so the page must pass a text that
      // outlives the call.
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(status[0].wParam)), c.status);
      EXPECT_EQ(status[0].lParam, STATUS_ERROR);
      EXPECT_TRUE(requested.empty());
    } else {
      EXPECT_TRUE(status.empty());
      // A request carries no status of its own; the "logging in" text belongs to the frame's
      // reaction, which is not installed here.
      EXPECT_EQ(requested.size(), 1u);
    }
  }
  // The boxes still hold the last row. The name comes back in lower case, "Anna.B-1" as
  // "anna.b-1", while the password keeps its exact text.
  EXPECT_EQ(login_.typedName(), u"anna.b-1@mail_x");
  EXPECT_EQ(login_.typedPassword(), u"p w");
}

TEST_P(LoginPageTest, PasswordBoxShowsStars) {
  login_.show();
  typeInto(login_.nameBox(), u"amy");
  typeInto(login_.passwordBox(), u"s3cret");
  EXPECT_EQ(login_.typedPassword(), u"s3cret");
  // One star for each of the six typed characters; the real text stays available through
  // typedPassword().
  EXPECT_EQ(platform::controls::shownText(login_.passwordBox().edit()), u"******");
  // The window tree that automation prints must not give the password away either.
  EXPECT_EQ(automation::runCommand("tree").find("s3cret"), std::string::npos);
}

TEST_P(LoginPageTest, FilledFromTheRememberedAccountAfterARestart) {
  fillLoginPage(login_, *store_);
  // With no account remembered, filling leaves the name box empty.
  EXPECT_EQ(login_.nameBox().getText(), u"");
  store_->setCredentials(u"amy", u"s3cret");
  // recordLogin() writes the credentials to the store's files; setting them alone is not what this
  // test relies on.
  ASSERT_EQ(store_->recordLogin(), StoreResult::Ok);
  // Stands for the restart: the old store is destroyed by this assignment, before the new one
  // opens the same folder, so the account can come only from disk.
  store_ = std::make_unique<WordbookStore>();
  store_->setDirectory(platform::text::toUtf16(programFolder_ + "wordbook"));
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  fillLoginPage(login_, *store_);
  EXPECT_EQ(login_.nameBox().getText(), u"amy");
  EXPECT_EQ(login_.passwordBox().getText(), u"s3cret");
}

// The screen's name becomes the suffix of each test name, so a failure shows on which screen class
// it happened.
INSTANTIATE_TEST_SUITE_P(Screens, LoginPageTest, ::testing::Values(Screen::Big, Screen::Small),
                         [](const auto& info) { return std::string(screenName(info.param)); });

}  // namespace
}  // namespace lexora::test
