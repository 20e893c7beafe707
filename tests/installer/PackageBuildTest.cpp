// The package builder run on this build, and the package it makes installed
// and removed by the real installer: the names the handset's installation
// expects, the real program installed executable, nothing left afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include "installer/Package.h"
#include "installer/PackageFixture.h"
#include "platform/process.h"

namespace lexora::testing {
namespace {

// Runs a program with a command line (handset quoting) and returns its exit
// code, or -1 when it could not be started or did not end within 5 minutes.
int run(const std::string& program, const std::string& commandLine, const std::string& device = {}) {
  platform::process::Options options;
  if (!device.empty()) {
    options.environment = {{"LEXORA_DEVICE", device}, {"LEXORA_HEADLESS", "1"}, {"LEXORA_AUTOMATION", ""}};
  }
  platform::process::Process child;
  if (!platform::process::start(program, commandLine, child, options)) return -1;
  std::uint32_t code = 0;
  if (platform::process::wait(child, 300000, code) != platform::process::WaitResult::Exited) return -1;
  return static_cast<int>(code);
}

TEST(PackageBuild, MakesThePackageTheInstallerInstalls) {
  PackageFolders folders;
  const fsys::path package = folders.device().parent_path() / "built";
  ASSERT_EQ(run(LEXORA_CMAKE, "-DBUILD_DIR=" + quoted(LEXORA_BINARY_DIR) + " -DPACKAGE_DIR=" + quoted(package) +
                                  " -DINSTALL_DIR=. -DSETUP_LIBRARY=" + quoted(LEXORA_SETUPEXT) + " -P " +
                                  quoted(LEXORA_SOURCE_DIR "/tools/installer/MakePackage.cmake")),
            0);
  for (const char* name : {"LexoraDict.exe", "screenprobe.exe", "dpiprobe.EXE"}) {
    EXPECT_EQ(::access((package / name).c_str(), X_OK), 0) << name;
  }
  for (const char* name : {"45x45.png", "60x60.png", "90x90.png", "template.htm", "lxdict.lxd", "libsetupext.so",
                           "package.ini"}) {
    EXPECT_TRUE(fsys::is_regular_file(package / name)) << name;
  }
  for (const auto& [set, prefix] : {std::pair{"small", "s_"}, std::pair{"big", "b_"}}) {
    int pictures = 0;
    for (const auto& entry : fsys::directory_iterator(package / "img" / set)) {
      EXPECT_TRUE(entry.path().filename().string().starts_with(prefix)) << entry.path();
      ++pictures;
    }
    EXPECT_GT(pictures, 0) << set;
  }
  platform::installer::Package read;
  std::string error;
  ASSERT_TRUE(platform::installer::readPackage(package.string(), read, error)) << error;

  const fsys::path device = folders.device();
  writeText(device / "device.ini", "[screen]\nwidth=480\nheight=640\ndpi=192\n");
  const auto before = snapshot(device);
  ASSERT_EQ(run(LEXORA_INSTALLER, "install " + quoted(package) + " --accept-terms", device.string()), 0);
  const fsys::path folder = device / "Program Files" / "LexoraDict";
  EXPECT_EQ(::access((folder / "LexoraDict.exe").c_str(), X_OK), 0);
  EXPECT_TRUE(fsys::is_regular_file(folder / "img" / "dl1.png"));
  EXPECT_FALSE(fsys::exists(folder / "img" / "big"));
  EXPECT_FALSE(fsys::exists(folder / "screenprobe.exe"));
  ASSERT_EQ(run(LEXORA_INSTALLER, "remove LexoraDict", device.string()), 0);
  auto after = snapshot(device);
  after.erase("registry.ini");
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace lexora::testing
