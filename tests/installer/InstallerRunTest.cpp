// The installer as a process: a package installed with --accept-terms on a
// temporary headless handset, then removed, leaving the device as it was.
#include <gtest/gtest.h>

#include "installer/PackageFixture.h"

namespace lexora::testing {
namespace {

TEST(InstallerRun, InstallsThroughTheHooksAndRemovesWithoutTrace) {
  PackageFolders folders;
  writeText(folders.device() / "device.ini", "[screen]\nwidth=240\nheight=320\ndpi=96\n");
  writeText(folders.device() / "registry.ini", "[HKEY_LOCAL_MACHINE\\SYSTEM\\Versions]\nAku=\"5.2\"\n");
  writeText(folders.device() / "My Documents" / "letter.txt", "keep me");
  auto before = snapshot(folders.device());
  // The registry file is left out of the comparison and checked by its text at the end instead.
  before.erase("registry.ini");

  ASSERT_EQ(runInstaller(folders, "install " + quoted(folders.package()) + " --accept-terms"), 0);
  const fsys::path f = folders.folder();
  EXPECT_EQ(readText(f / "LexoraDict.exe"), "program");
  // The package's own img/dl1.png holds "big dl1", so this text shows that the small set was
  // chosen for the 96 dpi screen, its "s_" prefix dropped and the file replaced.
  EXPECT_EQ(readText(f / "img" / "dl1.png"), "small dl1");
  EXPECT_EQ(readText(f / "img" / "fonts" / "601.png"), "glyph");
  // Each icon file in the package contains its own name, so the content tells which one became
  // AppIcon.png.
  EXPECT_EQ(readText(f / "AppIcon.png"), "45x45.png");
  for (const char* gone : {"dpiprobe.EXE", "screenprobe.exe", "45x45.png", "img/small", "img/big", "libsetupext.so",
                           "package.ini"}) {
    EXPECT_FALSE(fsys::exists(f / gone)) << gone;
  }
  EXPECT_TRUE(fsys::exists(folders.device() / "Windows" / "Start Menu" / "Programs" / "Lexora词典.lnk"));
  EXPECT_NE(readText(folders.device() / "registry.ini").find("AppIcon.png"), std::string::npos);

  // The program's own files, and a link that leads out of the folder.
  writeText(f / "config", "settings");
  writeText(f / "wordbook" / "lexorawb.db", "words");
  // The removal has to delete this link without following it; otherwise letter.txt would be
  // missing from the snapshot compared below.
  fsys::create_directory_symlink(folders.device() / "My Documents", f / "wordbook" / "documents");

  ASSERT_EQ(runInstaller(folders, "remove LexoraDict"), 0);
  auto after = snapshot(folders.device());
  after.erase("registry.ini");
  EXPECT_EQ(after, before);
  const std::string registry = readText(folders.device() / "registry.ini");
  // No mention of the program may remain, while the Aku value that was there before the
  // installation must survive.
  EXPECT_EQ(registry.find("Lexora"), std::string::npos) << registry;
  EXPECT_NE(registry.find("Aku=\"5.2\""), std::string::npos) << registry;
  // Nothing is installed any more, so a second removal ends with its own exit code, 4.
  EXPECT_EQ(runInstaller(folders, "remove LexoraDict"), 4);
}

TEST(InstallerRun, RefusesBadCommandLinesAndPackages) {
  PackageFolders folders;
  EXPECT_EQ(runInstaller(folders, "install"), 2);
  // A name that leads out of the records' folder counts as a bad command line (2), not as a
  // missing installation (4).
  EXPECT_EQ(runInstaller(folders, "remove ../Windows"), 2);
  EXPECT_EQ(runInstaller(folders, "install " + quoted(folders.device() / "no package") + " --accept-terms"), 3);
  // The rest of the package stays complete, so the exit code 3 below comes from the library alone.
  fsys::remove(folders.package() / "libsetupext.so");
  writeText(folders.package() / "libsetupext.so", "not a library");
  EXPECT_EQ(runInstaller(folders, "install " + quoted(folders.package()) + " --accept-terms"), 3);
  // The fixture creates only the device folder, so an installation folder here could only come
  // from one of the refused runs.
  EXPECT_FALSE(fsys::exists(folders.folder()));
}

}  // namespace
}  // namespace lexora::testing
