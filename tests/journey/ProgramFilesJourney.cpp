// The program's own files along a user's path: what cut-short saves left
// is gone after a start; a program folder that takes no writes is told on
// the screen and its files keep their bytes; a page update whose logo is
// named like one of the program's pictures leaves that picture alone, and
// the popups still draw it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "journey/Checks.h"
#include "platform/fs.h"
#include "startup/PrivateMounts.h"
#include "support/ReferenceServer.h"

namespace journey {
namespace {

namespace stdfs = std::filesystem;
using lexora::test::ReferenceServer;
using lexora::test::ReferenceServerOptions;

class ProgramFilesJourney : public ::testing::TestWithParam<Screen> {};

std::string fileBytes(const std::string& path) { return platform::fs::readFile(path).value_or("<none>"); }

// The four files a run saves, as bytes.
std::map<std::string, std::string> savedFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"config", "stat", "hist.txt", "wbconf"}) files[name] = fileBytes(dir + name);
  return files;
}

TEST_P(ProgramFilesJourney, WhatCutSavesLeftIsGoneAfterAStart) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_EQ(h.terminate(), 0);
  const std::string dir = h.programFolder();
  // Saves killed part-way in earlier runs (a history of 1.3 MB among them),
  // and files of similar names that are not the program's.
  const std::map<std::string, std::size_t> cut = {
      {"config.tmp4242-0", 100}, {"stat.tmp4242-1", 576}, {"hist.txt.tmp4242-2", 1300000}, {"wbconf.tmp77-12", 20}};
  for (const auto& [name, size] : cut) std::ofstream(dir + name) << std::string(size, 'x');
  const char* foreign[] = {"config.tmp", "notes.tmp12-0", "Config.tmp1-2", "lxdict.lxd.tmp1-2", "stat.tmp1-2.bak"};
  for (const char* name : foreign) std::ofstream(dir + name) << "keep";

  ASSERT_TRUE(h.start());
  auto main = mainWindow(h);
  ASSERT_TRUE(main && main->visible && main->enabled);
  EXPECT_FALSE(h.popup()) << h.popupText();
  for (const auto& [name, size] : cut) EXPECT_FALSE(stdfs::exists(dir + name)) << name;
  for (const char* name : foreign) EXPECT_EQ(fileBytes(dir + name), "keep") << name;
  ASSERT_TRUE(h.search("apple"));
  EXPECT_EQ(h.window("EDIT", 2)->text, "apple");
  EXPECT_EQ(h.terminate(), 0);
}

// A read-only bind mount over the installed program folder, in a mount
// namespace of this test's own (the program inherits it).
TEST_P(ProgramFilesJourney, AReadOnlyProgramFolderIsToldOnTheScreen) {
  if (!lexora::test::enterPrivateMounts()) GTEST_SKIP() << "this machine allows no mount namespace of a test's own";
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("apple"));
  const Picture before = h.screenshot();
  ASSERT_EQ(h.terminate(), 0);
  const std::string dir = h.programFolder();
  const auto saved = savedFiles(dir);
  ASSERT_EQ(saved.at("stat").size(), 576u);

  auto readOnly = lexora::test::FolderMount::readOnly(dir);
  ASSERT_TRUE(readOnly.ok());
  ASSERT_TRUE(h.start());
  EXPECT_TRUE(popupOnTop(h, before, "存储空间已满或只读，设置和记录无法保存"));
  EXPECT_TRUE(popupDismissed(h));
  // The program goes on as usual; what this run changes is not saved, and
  // nothing of the earlier runs is lost.
  ASSERT_TRUE(h.search("pear"));
  EXPECT_EQ(h.window("EDIT", 2)->text, "pear");
  EXPECT_EQ(h.terminate(), 0);
  for (const auto& [name, bytes] : savedFiles(dir)) EXPECT_TRUE(bytes == saved.at(name)) << name << " changed";
}

// The reference server's portal announces a new start page with the popup
// icon's name as its logo, and serves another picture under that name.
TEST_P(ProgramFilesJourney, AHostileLogoNameLeavesThePopupIconDrawn) {
  char data[] = "/tmp/lexora-portal-XXXXXX";
  ASSERT_NE(mkdtemp(data), nullptr);
  const std::string portal = std::string(data) + "/portal/";
  stdfs::create_directories(portal);
  std::ofstream(portal + "portal.ini") << "[pageupdate]\nversion = 2\nstartpage = start2.htm\nlogo = okicon.png\n";
  std::ofstream(portal + "start2.htm") << "<html><body>新的起始页</body></html>";
  {
    ReferenceServerOptions options;
    options.data = {std::string(LEXORA_SOURCE_DIR) + "/data/dictionary", data};
    ReferenceServer server(options);
    ASSERT_NE(server.port(), 0);
    Handset h(GetParam(), "wifi", server.hostsSection());
    ASSERT_TRUE(h.installAndStart());
    const std::string icon = h.programFolder() + "img/okicon.png";
    const std::string original = fileBytes(icon);
    const std::string kept = h.deviceFolder() + "/okicon-installed.png";
    stdfs::copy_file(icon, kept);
    // Another real picture of the installation under the icon's name.
    stdfs::copy_file(h.programFolder() + "img/erricon.png", portal + "okicon.png");

    // The first search of the day brings the page update with it.
    ASSERT_TRUE(h.search("apple"));
    ASSERT_TRUE(h.key("Return"));
    ASSERT_TRUE(h.waitUntil([&] { return server.log().find("/portal/start2.htm") != std::string::npos; }));
    h.wait(3000);  // a logo request follows the start page at once, on loopback
    EXPECT_EQ(server.log().find("okicon"), std::string::npos) << server.log();
    EXPECT_TRUE(fileBytes(icon) == original) << "img/okicon.png was replaced";
    ASSERT_EQ(h.terminate(), 0);

    // The next start's popups draw the icon as it was installed.
    ASSERT_TRUE(h.start());
    const Picture before = h.screenshot();
    ASSERT_TRUE(h.ok("menu 32776"));  // 检查更新
    EXPECT_TRUE(popupOnTop(h, before, "未发现新版本"));
    auto popup = h.popup();
    ASSERT_TRUE(popup);
    const Picture drawn = Picture::load(kept);
    ASSERT_FALSE(drawn.empty());
    EXPECT_NE(h.screenshot().find(drawn, {popup->left, popup->top, popup->right, popup->bottom}).x, -1)
        << "the popup does not draw the program's icon";
    EXPECT_TRUE(popupDismissed(h));
    EXPECT_EQ(h.terminate(), 0);
  }
  stdfs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgramFilesJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
