// What the program says about itself: the About dialog draws the program's
// icon in every folder layout (installed by the handset's installation or
// laid out by the build), and the start page names the dictionary data's
// sources and their licences.
#include <gtest/gtest.h>

#include "journey/Checks.h"

namespace journey {
namespace {

constexpr int kAboutIcon = 201;  // the About dialog's icon control

class AboutJourney : public ::testing::TestWithParam<Screen> {
protected:
  // The About dialog's icon: a picture of its own size, drawn.
  static void expectTheIconDrawn(Handset& h) {
    ASSERT_TRUE(h.ok("menu 32774"));  // 关于
    auto icon = h.waitForWindow("STATIC", kAboutIcon, 5000);
    ASSERT_TRUE(icon);
    const platform::Rect r{icon->left, icon->top, icon->right, icon->bottom};
    EXPECT_GE(r.width(), 16);
    EXPECT_GE(r.height(), 16);
    Picture shot = h.screenshot();
    EXPECT_GT(shot.distinctColours(r), 8) << "the icon is blank";
  }
};

TEST_P(AboutJourney, TheIconIsDrawnInTheInstalledFolder) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  expectTheIconDrawn(h);
}

TEST_P(AboutJourney, TheIconIsDrawnInTheFolderTheBuildLaysOut) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installBuildAndStart());
  expectTheIconDrawn(h);
}

TEST_P(AboutJourney, TheStartPageNamesTheDataAndItsLicences) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  const std::string page = h.html(6002);
  for (const char* text : {"ECDICT", "MIT", "CC-CEDICT", "CC BY-SA 4.0"})
    EXPECT_NE(page.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Screens, AboutJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
