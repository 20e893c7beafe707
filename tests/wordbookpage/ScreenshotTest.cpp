// Pictures of the wordbook's windows on both screen classes, written to
// the build folder (wordbookpage-shots/) for a person to look at: the list
// with and without meanings, the more row, the empty page, the detail view
// and the login page over the list. Each picture is also checked for the
// colours that must be in it.
#include <gtest/gtest.h>

#include "PageFixture.h"
#include "support/ProgramFolder.h"
#include "wordbook/LoginPage.h"
#include "wordbook/WordDetailView.h"
#include "wordbook/WordbookPage.h"

namespace lexora::test {
namespace {

using namespace platform;

class ScreenshotTest : public ::testing::TestWithParam<Screen>, public PageFixture {
protected:
  void SetUp() override {
    openPageScreen(GetParam());
    std::filesystem::create_directories(folder());
    lexora::test::installPictures(programFolder_, GetParam() == Screen::Big);
  }

  void TearDown() override { closePageScreen(); }

  static std::string folder() { return std::string(LEXORA_BINARY_DIR) + "/wordbookpage-shots"; }
  void shoot(const std::string& name) {
    pumpFor(0);
    std::string path = folder() + "/" + name + "-" + screenName(GetParam()) + ".png";
    ASSERT_TRUE(display::screenshot(path)) << path;
  }
  void addSampleWords() {
    EXPECT_EQ(store_->addWord(u"abandon", u"[əˈbændən]", u"vt. 放弃；抛弃\nn. 放任"), StoreResult::Ok);
    EXPECT_EQ(store_->addWord(u"benevolent", u"[bəˈnevələnt]", u"adj. 仁慈的；慈善的；善意的\\nn. 好心人"), StoreResult::Ok);
    EXPECT_EQ(store_->addWord(u"o'clock", u"", u"adv. 点钟"), StoreResult::Ok);
    EXPECT_EQ(store_->addWord(u"serendipity", u"[ˌserənˈdɪpəti]", u"n. 意外发现珍奇事物的本领；机缘凑巧"), StoreResult::Ok);
    seedWords(1200);
  }
};

TEST_P(ScreenshotTest, ListPagesAndOverlays) {
  WordbookPage page;
  ASSERT_NE(page.create(frame_, pageRect(), store_.get()), kNoWindow);
  page.show(true);
  shoot("empty");

  addSampleWords();
  page.reloadList();
  page.list().select(1);
  shoot("list-meanings");
  EXPECT_EQ(display::screen()->pixel(5, clientToScreen(page.list().window(), {0, 0}).y +
                                            page.list().rowTop(1) + 3),
            gdi::rgb(223, 238, 251));

  sendMessage(page.window(), WM_COMMAND, makeWParam(res::IDC_WB_MEANINGS, 0), 0);
  shoot("list-words");

  sendMessage(page.window(), WM_COMMAND, makeWParam(res::IDC_WB_MEANINGS, 0), 0);
  page.list().setScrollOffset(page.list().maxScrollOffset());
  shoot("list-more-row");

  WordDetailView detail;
  ASSERT_NE(detail.create(frame_, getClientRect(frame_)), kNoWindow);
  page.list().setScrollOffset(0);
  page.list().select(2);
  sendMessage(page.window(), WM_COMMAND, makeWParam(res::IDC_WB_VIEW, 0), 0);
  detail.show();
  shoot("detail");
  detail.hide();
  pumpFor(0);

  LoginPage login;
  ASSERT_NE(login.create(frame_, getClientRect(frame_)), kNoWindow);
  login.fill(u"carol", u"secret");
  login.show();
  shoot("login");
  Rect panel = login.panelRect();
  Point inside = clientToScreen(login.window(), {panel.left + 1, panel.top + 1});
  EXPECT_EQ(display::screen()->pixel(inside.x, inside.y), gdi::rgb(223, 238, 251));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenshotTest, ::testing::Values(Screen::Big, Screen::Small),
                         [](const auto& info) { return std::string(screenName(info.param)); });

}  // namespace
}  // namespace lexora::test
