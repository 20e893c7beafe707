// Link traps: symbolic links planted in the device or the package that lead
// to a sentinel folder outside. The real installer, run as a process, never
// writes, renames, deletes or loads anything through them. A link met while
// installing refuses the installation (exit code 3) with the device as it
// was. While removing, a link in the installation folder's place is removed
// as a link only; a link on the way to the installation folder or to the
// installation record refuses the removal (exit code 3) and touches nothing.
#include <gtest/gtest.h>

#include "installer/PackageFixture.h"
#include "setup/Sentinel.h"

namespace lexora::testing {
namespace {

struct Trap {
  const char* what;
  const char* link;    // below the fixture folders: "device/…" or "package/…"
  const char* target;  // below the sentinel; "" the sentinel itself
  int exitCode;
  bool linkStays = true;
};

constexpr char kRecord[] = "device/Windows/AppMgr/LexoraDict";

void prepareDevice(const PackageFolders& folders) {
  writeText(folders.device() / "device.ini", "[screen]\nwidth=240\nheight=320\ndpi=96\n");
  writeText(folders.device() / "registry.ini", "[HKEY_LOCAL_MACHINE\\SYSTEM\\Versions]\nAku=\"5.2\"\n");
}

enum class Stage { Install, Remove };

// Plants the trap's link (for a removal, in a good installation, with the
// sentinel mirroring what the link replaces), runs the installer, and
// checks that the sentinel and the link are as they were, and that a
// refusal left the device as it was.
void checkTrap(const Trap& trap, Stage stage) {
  SCOPED_TRACE(trap.what);
  PackageFolders folders;
  prepareDevice(folders);
  const std::string install = "install " + quoted(folders.package()) + " --accept-terms";
  if (stage == Stage::Remove) {
    ASSERT_EQ(runInstaller(folders, install), 0);
    writeText(folders.folder() / "config", "settings");
  }
  SentinelFolder sentinel;
  const fsys::path place = folders.root() / trap.link;
  sentinel.plantLink(place, trap.target, stage == Stage::Remove);
  const std::string outside = sentinel.state();
  // An installation changes the registry whatever else it does.
  auto device = snapshot(folders.device());
  if (stage == Stage::Install) device.erase("registry.ini");

  EXPECT_EQ(runInstaller(folders, stage == Stage::Install ? install : "remove LexoraDict"), trap.exitCode);
  EXPECT_EQ(sentinel.state(), outside);
  if (trap.linkStays) {
    std::error_code notALink;
    EXPECT_EQ(fsys::read_symlink(place, notALink), sentinel.target(trap.target));
  } else {
    EXPECT_FALSE(fsys::exists(fsys::symlink_status(place)));
  }
  auto after = snapshot(folders.device());
  if (stage == Stage::Install) after.erase("registry.ini");
  if (trap.exitCode == 3) {
    EXPECT_EQ(after, device);
  } else if (stage == Stage::Install) {
    EXPECT_EQ(readText(folders.folder() / "LexoraDict.exe"), "program");
  } else {
    EXPECT_FALSE(fsys::exists(fsys::symlink_status(folders.folder())));
    EXPECT_FALSE(fsys::exists(fsys::symlink_status(folders.root() / kRecord)));
  }
}

TEST(LinkTraps, InstallingRefusesALinkOnTheWay) {
  const Trap traps[] = {
      {"Windows", "device/Windows", "", 3},
      {"the installers' records", "device/Windows/AppMgr", "", 3},
      {"the record folder", kRecord, "", 3},
      {"the record", "device/Windows/AppMgr/LexoraDict/install.ini", "install.ini", 3},
      {"the library copy", "device/Windows/AppMgr/LexoraDict/setup.so", "setup.so", 3},
      {"the start menu", "device/Windows/Start Menu", "", 3},
      {"the programs menu", "device/Windows/Start Menu/Programs", "", 3},
      {"a folder left in the installation folder", "device/Program Files/LexoraDict/img", "", 3},
      {"a file in the package", "package/img/small/s_linked.png", "keep.txt", 3},
      {"a folder in the package", "package/img/fonts/more", "", 3},
      // The shortcut is the setup library's: it leaves the link alone and
      // makes none, and the installation itself goes on.
      {"the shortcut", "device/Windows/Start Menu/Programs/Lexora词典.lnk", "Lexora词典.lnk", 0},
  };
  for (const Trap& trap : traps) checkTrap(trap, Stage::Install);
}

TEST(LinkTraps, RemovingNeverReachesBehindALink) {
  const Trap traps[] = {
      {"the installation folder", "device/Program Files/LexoraDict", "", 0, false},
      {"the programs menu", "device/Windows/Start Menu/Programs", "", 0},
      {"Program Files", "device/Program Files", "", 3},
      {"Windows", "device/Windows", "", 3},
      {"the record folder", kRecord, "", 3},
      {"the record", "device/Windows/AppMgr/LexoraDict/install.ini", "install.ini", 3},
      {"the library copy", "device/Windows/AppMgr/LexoraDict/setup.so", "setup.so", 3},
  };
  for (const Trap& trap : traps) checkTrap(trap, Stage::Remove);
}

}  // namespace
}  // namespace lexora::testing
