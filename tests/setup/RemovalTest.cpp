// Removal: Uninstall_Init takes away the registration and the shortcut,
// Uninstall_Exit the whole installation folder with what the program made
// there, and nothing outside it, not even through links planted inside.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "setup/FolderRemoval.h"
#include "setup/SetupFixture.h"
#include "setup/SetupHooks.h"

namespace lexora::testing {
namespace {

// One SetupHooks object serves the whole run, because uninstallExit takes no argument and depends
// on the folder given to uninstallInit before it.
TEST(Removal, LeavesNothingOfTheInstallationAndTouchesNothingOutside) {
  SetupDevice device({.aku = "5.2"});
  device.fillInstallationFolder();
  SetupHooks hooks;
  hooks.installExit(device.wideFolder());
  // What the program writes while it is used.
  for (const char* file : {"config", "stat", "hist.txt", "wbconf", "audio.mp3", "wordbook/lexorawb.db"}) {
    // writeText creates missing parent folders, so the last name also brings the wordbook folder
    // into being, which the file link planted below needs.
    writeText(device.folder() / file, "user data");
  }
  const fsys::path outside = device.root() / "My Documents";
  writeText(outside / "letter.txt", "keep me");
  writeText(outside / "nested" / "deep.txt", "keep me too");
  // Both kinds of link are planted, one to a folder and one to a file: removal has to drop the
  // link itself, since descending into it would delete the letters outside.
  fsys::create_directory_symlink(outside, device.folder() / "linked folder");
  fsys::create_symlink(outside / "letter.txt", device.folder() / "wordbook" / "linked file");
  const fsys::path shortcut = device.root() / "Windows" / "Start Menu" / "Programs" / "Lexora词典.lnk";
  // Without this precondition the later check that the shortcut is gone would also pass if
  // installExit had never made one.
  ASSERT_TRUE(fsys::exists(shortcut));

  EXPECT_EQ(hooks.uninstallInit(device.wideFolder()), 0);
  EXPECT_FALSE(fsys::exists(shortcut));
  EXPECT_FALSE(platform::registry::Key::open(platform::registry::Root::LocalMachine,
                                             u"Security\\Shell\\StartInfo\\Start\\Lexora词典.lnk"));
  EXPECT_EQ(hooks.uninstallExit(), 0);

  // symlink_status does not follow links, so even a dangling link left in the folder's place would
  // count as still existing.
  EXPECT_FALSE(fsys::exists(fsys::symlink_status(device.folder())));
  EXPECT_TRUE(fsys::is_directory(device.root() / "Program Files"));
  EXPECT_EQ(readText(outside / "letter.txt"), "keep me");
  EXPECT_EQ(readText(outside / "nested" / "deep.txt"), "keep me too");
}

TEST(Removal, UninstallExitWithoutAFolderDeletesNothing) {
  SetupDevice device;
  device.fillInstallationFolder();
  // A fresh object has seen no uninstallInit, so there is no folder to delete, and the call still
  // answers 0.
  EXPECT_EQ(SetupHooks().uninstallExit(), 0);
  SetupHooks refused;
  // The device root lies above Program Files, so this folder is refused and the following
  // uninstallExit has nothing to delete.
  refused.uninstallInit(platform::text::toUtf16(device.root().string()));
  EXPECT_EQ(refused.uninstallExit(), 0);
  EXPECT_TRUE(fsys::exists(device.folder() / "LexoraDict.exe"));
  EXPECT_TRUE(fsys::exists(device.root() / "device.ini"));
}

TEST(Removal, DeletesOnlyRealFoldersBelowTheDevicePrograms) {
  SetupDevice device;
  device.fillInstallationFolder();
  const std::string programs = (device.root() / "Program Files").string();
  const std::string root = device.root().string();
  fsys::create_directory(device.root() / "elsewhere");
  fsys::create_directory_symlink(device.root() / "elsewhere", device.root() / "Program Files" / "Linked");
  // Allowed paths tolerate trailing or doubled slashes. The "2/LexoraDict" row shares the leading
  // text of the programs folder but is no child of it, so a bare prefix comparison would wrongly
  // accept it.
  const struct {
    std::string folder;
    bool allowed;
  } cases[] = {
      {programs + "/LexoraDict", true},
      {programs + "/LexoraDict/", true},
      {programs + "/LexoraDict/img/small/", true},
      {programs + "//LexoraDict", true},
      {"", false},
      {"/", false},
      {root, false},
      {programs, false},
      {programs + "/", false},
      {programs + "2/LexoraDict", false},
      {programs + "/../LexoraDict", false},
      {programs + "/LexoraDict/..", false},
      {programs + "/./LexoraDict", false},
      {programs + "/Linked", false},
      {programs + "/Linked/inner", false},
      {"Program Files/LexoraDict", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mayDeleteFolder(c.folder, programs), c.allowed) << c.folder;

  // A linked "Program Files" takes every folder below it out of reach.
  fsys::rename(device.root() / "Program Files", device.root() / "Real Programs");
  fsys::create_directory_symlink(device.root() / "Real Programs", device.root() / "Program Files");
  // This same path was allowed in the table's first row; only the link now standing above it
  // changes the answer.
  EXPECT_FALSE(mayDeleteFolder(programs + "/LexoraDict", programs));
  EXPECT_FALSE(deleteFolderTree(platform::text::toUtf16(programs + "/LexoraDict")));
  EXPECT_TRUE(fsys::exists(device.root() / "Real Programs" / "LexoraDict" / "LexoraDict.exe"));
}

}  // namespace
}  // namespace lexora::testing
