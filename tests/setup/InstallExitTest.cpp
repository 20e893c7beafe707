// Install_Exit's adaptation of the copied files to the handset: icon and
// start-screen registration, picture set, probes, shortcut. The real probes
// run as processes on the temporary device.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/shell.h"
#include "setup/SetupFixture.h"
#include "setup/SetupHooks.h"

namespace lexora::testing {
namespace {

// Runs installExit on temporary devices described by a Handset and reads the folder, the shortcut
// and the registry back afterwards. Most tests make a device, fill its installation folder, call
// the hook and then check. The filled pictures hold their origin as text, such as "icon 60x60.png"
// or "big dl1.png", so the content of a copy tells which source was chosen. Other tests take the
// probes' answers away to reach the defaults, or place files and links that the hook must leave
// alone.
constexpr int kShortWaitMs = 300;

// Gives nothing both when the key is missing and when it has no Icon value, so has_value() means
// that a path was really registered.
std::optional<std::u16string> registeredIcon() {
  auto key = platform::registry::Key::open(platform::registry::Root::LocalMachine,
                                          u"Security\\Shell\\StartInfo\\Start\\Lexora词典.lnk");
  if (!key) return std::nullopt;
  auto value = key->query(u"Icon");
  if (!value) return std::nullopt;
  return value->text;
}

// What the hooks must have left of their own helpers: nothing.
void expectHelpersGone(const SetupDevice& device) {
  for (const char* name : {"dpiprobe.EXE", "screenprobe.exe", "45x45.png", "60x60.png", "90x90.png", "img/small", "img/big"}) {
    // symlink_status looks at the name itself; a plain exists() would follow a dangling link and
    // report it as gone.
    EXPECT_FALSE(fsys::exists(fsys::symlink_status(device.folder() / name))) << name;
  }
}

// iconFrom and registered are separate because 131 dpi has no matching picture and yet the icon
// path is registered.
struct IconCase {
  const char* what;
  Handset handset;
  const char* iconFrom;  // nullptr: no AppIcon.png
  bool registered;
};

// Aku decides by its major number, with a leading dot skipped: ".5.1" counts as 5, while "4.9" is
// too old. Where the shell does not qualify, the icon is not copied either, even at 128 dpi, which
// has a picture.
TEST(InstallExit, ChoosesTheIconForTheResolutionAndRegistersItOnNewShells) {
  const IconCase cases[] = {
      {"128 dpi, Aku 5", {.legacyDpi = 128, .aku = "5.2.1"}, "60x60.png", true},
      {"128 dpi, Aku .5", {.legacyDpi = 128, .aku = ".5.1"}, "60x60.png", true},
      {"96 dpi", {.legacyDpi = 96, .aku = "6.0"}, "45x45.png", true},
      {"192 dpi", {.legacyDpi = 192, .aku = "5"}, "90x90.png", true},
      {"a resolution not in the table", {.legacyDpi = 131, .aku = "5.2"}, nullptr, true},
      {"an old shell", {.legacyDpi = 128, .aku = "4.9"}, nullptr, false},
      {"no Aku value", {.legacyDpi = 128, .aku = ""}, nullptr, false},
      {"operating system 5.1", {.legacyDpi = 128, .osMinor = 1, .aku = "5.2"}, nullptr, false},
      {"not a PocketPC", {.legacyDpi = 128, .platformType = "SmartPhone", .aku = "5.2"}, nullptr, false},
  };
  for (const IconCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetupDevice device(c.handset);
    device.fillInstallationFolder();
    // The probes run as real processes, so the wait is long: a slow start that timed out would
    // fall back to 96 dpi and fail the other rows.
    SetupHooks hooks({.probeWaitMs = 10000});
    EXPECT_EQ(hooks.installExit(device.wideFolder()), 0);
    const fsys::path icon = device.folder() / "AppIcon.png";
    if (c.iconFrom) {
      EXPECT_EQ(readText(icon), std::string("icon ") + c.iconFrom);
    } else {
      EXPECT_FALSE(fsys::exists(icon));
    }
    const auto registered = registeredIcon();
    EXPECT_EQ(registered.has_value(), c.registered);
    if (registered) {
      EXPECT_EQ(*registered, device.wideFolder() + u"\\AppIcon.png");
    }
    expectHelpersGone(device);
  }
}

// The limit is inclusive: 480 takes the big set, 479 the small one.
TEST(InstallExit, TakesTheBigPicturesFrom480PixelsOn) {
  const struct {
    int width;
    const char* set;
  } cases[] = {{480, "big"}, {479, "small"}, {240, "small"}, {800, "big"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    SetupDevice device({.width = c.width});
    device.fillInstallationFolder();
    SetupHooks().installExit(device.wideFolder());
    EXPECT_EQ(readText(device.folder() / "img" / "dl1.png"), std::string(c.set) + " dl1.png");
    EXPECT_EQ(readText(device.folder() / "img" / "tab.png"), std::string(c.set) + " tab.png");
    expectHelpersGone(device);
  }
}

TEST(InstallExit, ProbesThatDoNotAnswerInTimeLeaveTheDefaults) {
  // Both values differ from the defaults: answered, they would give the 60x60 icon and the big
  // set, so the results below can come only from the fallback.
  SetupDevice device({.width = 640, .legacyDpi = 128, .aku = "5.2"});
  device.fillInstallationFolder();
  device.hangProbe("dpiprobe.EXE");
  device.hangProbe("screenprobe.exe");
  // Both probes hang, so the short wait keeps the test quick.
  SetupHooks({.probeWaitMs = kShortWaitMs}).installExit(device.wideFolder());
  EXPECT_EQ(readText(device.folder() / "AppIcon.png"), "icon 45x45.png");  // 96 dpi
  EXPECT_EQ(readText(device.folder() / "img" / "dl1.png"), "small dl1.png");  // width 0
  expectHelpersGone(device);
}

TEST(InstallExit, MissingProbesLeaveTheDefaults) {
  // With working probes this device would get the 90x90 icon and the big pictures.
  SetupDevice device({.width = 640, .legacyDpi = 192, .aku = "5.2"});
  device.fillInstallationFolder();
  fsys::remove(device.folder() / "dpiprobe.EXE");
  fsys::remove(device.folder() / "screenprobe.exe");
  SetupHooks().installExit(device.wideFolder());
  EXPECT_EQ(readText(device.folder() / "AppIcon.png"), "icon 45x45.png");
  EXPECT_EQ(readText(device.folder() / "img" / "dl1.png"), "small dl1.png");
}

TEST(InstallExit, WritesTheShortcutWhereThePlatformKeepsPrograms) {
  for (const char* type : {"PocketPC", "SmartPhone"}) {
    SCOPED_TRACE(type);
    SetupDevice device({.platformType = type});
    device.fillInstallationFolder();
    SetupHooks().installExit(device.wideFolder());
    const bool pocketPC = std::string(type) == "PocketPC";
    const fsys::path menu = device.root() / "Windows" / "Start Menu";
    // PocketPC keeps the shortcut in Programs, the other type directly in the start menu; the
    // check after the content makes sure the other place stays empty.
    const fsys::path shortcut = (pocketPC ? menu / "Programs" : menu) / "Lexora词典.lnk";
    const std::u16string target = u"\"" + device.wideFolder() + u"\\LexoraDict.exe\"";
    // The number before # counts the UTF-16 units of the target with its two quotes, not the UTF-8
    // bytes written after it.
    EXPECT_EQ(readText(shortcut), std::to_string(target.size()) + "#" + platform::text::toUtf8(target));
    EXPECT_FALSE(fsys::exists((pocketPC ? menu : menu / "Programs") / "Lexora词典.lnk"));
  }
}

// A folder the installer would never give: the hooks leave it alone.
TEST(InstallExit, IgnoresAFolderOutsideTheDevicePrograms) {
  SetupDevice device;
  // These carry names the hook deletes or copies in a real installation folder, so accepting the
  // device root as one would change them.
  writeText(device.root() / "dpiprobe.EXE", "not ours");
  writeText(device.root() / "img" / "small" / "s_x.png", "not ours");
  // The device root, an empty path, and Program Files itself, which is the parent of an
  // installation folder and not one.
  for (std::u16string folder : {platform::text::toUtf16(device.root().string()), std::u16string(),
                                platform::text::toUtf16((device.root() / "Program Files").string())}) {
    EXPECT_EQ(SetupHooks().installExit(folder), 0);
  }
  EXPECT_EQ(readText(device.root() / "dpiprobe.EXE"), "not ours");
  EXPECT_EQ(readText(device.root() / "img" / "small" / "s_x.png"), "not ours");
  EXPECT_FALSE(fsys::exists(device.root() / "Windows" / "Start Menu" / "Programs" / "Lexora词典.lnk"));
}

// Links planted among the pictures: none is copied, and deleting the set
// folders removes the links, not what they point to.
TEST(InstallExit, NeverCopiesOrDeletesThroughPlantedLinks) {
  // Width 240 selects the small set, so the file link lies among the pictures to copy and the
  // folder link in the set that is only deleted.
  SetupDevice device({.width = 240});
  device.fillInstallationFolder();
  const fsys::path outside = device.root() / "outside";
  writeText(outside / "secret.txt", "keep me");
  fsys::create_symlink(outside / "secret.txt", device.folder() / "img" / "small" / "s_secret.png");
  fsys::create_directory_symlink(outside, device.folder() / "img" / "big" / "b_folder");
  SetupHooks().installExit(device.wideFolder());
  // Copying drops the s_ prefix, so this is the name the link would have arrived under.
  EXPECT_FALSE(fsys::exists(fsys::symlink_status(device.folder() / "img" / "secret.png")));
  EXPECT_EQ(readText(outside / "secret.txt"), "keep me");
  expectHelpersGone(device);
}

}  // namespace
}  // namespace lexora::testing
