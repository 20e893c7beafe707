// The hooks on their own, as any installer may call them, with symbolic
// links planted in the device that lead to a sentinel folder outside:
// Install_Exit and the two removal calls never write, run or delete through
// them, and leave every link as it was.
#include <gtest/gtest.h>

#include "setup/Sentinel.h"
#include "setup/SetupFixture.h"
#include "setup/SetupHooks.h"

namespace lexora::testing {
namespace {

struct HookTrap {
  const char* what;
  const char* link;    // below the device folder
  const char* target;  // below the sentinel; "" the sentinel itself
  bool removal;        // planted after Install_Exit, before the removal calls
  bool linkStays = true;  // false: removed as a link, as the probes are after use
};

TEST(HookLinkTraps, NothingBehindALinkIsWrittenRunOrDeleted) {
  const HookTrap traps[] = {
      {"Windows", "Windows", "", false},
      {"the start menu", "Windows/Start Menu", "", false},
      {"the programs menu", "Windows/Start Menu/Programs", "", false},
      {"the shortcut", "Windows/Start Menu/Programs/Lexora词典.lnk", "Lexora词典.lnk", false},
      {"the picture folder", "Program Files/LexoraDict/img", "", false},
      {"the resolution probe", "Program Files/LexoraDict/dpiprobe.EXE", "probe", false, false},
      {"the width probe", "Program Files/LexoraDict/screenprobe.exe", "probe", false, false},
      {"Windows at removal", "Windows", "", true},
      {"the programs menu at removal", "Windows/Start Menu/Programs", "", true},
  };
  for (const HookTrap& trap : traps) {
    SCOPED_TRACE(trap.what);
    SetupDevice device({.width = 240, .legacyDpi = 96, .aku = "5.2"});
    device.fillInstallationFolder();
    SentinelFolder sentinel;
    SetupHooks hooks;
    if (trap.removal) {
      EXPECT_EQ(hooks.installExit(device.wideFolder()), 0);
    }
    sentinel.plantLink(device.root() / trap.link, trap.target, trap.removal);
    const std::string outside = sentinel.state();

    if (trap.removal) {
      EXPECT_EQ(hooks.uninstallInit(device.wideFolder()), 0);
      EXPECT_EQ(hooks.uninstallExit(), 0);
    } else {
      EXPECT_EQ(hooks.installExit(device.wideFolder()), 0);
    }
    EXPECT_EQ(sentinel.state(), outside);
    const fsys::path place = device.root() / trap.link;
    if (!trap.linkStays) {
      EXPECT_FALSE(fsys::exists(fsys::symlink_status(place)));
      continue;
    }
    std::error_code notALink;
    EXPECT_EQ(fsys::read_symlink(place, notALink), sentinel.target(trap.target));
  }
}

}  // namespace
}  // namespace lexora::testing
