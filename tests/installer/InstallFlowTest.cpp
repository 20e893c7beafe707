// The installer's install step in this process, with the real setup library
// loaded from a small package: the terms dialog on the headless display is
// answered by a tap or the close message while Install_Init waits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>

#include "installer/InstallerCommand.h"
#include "installer/Installation.h"
#include "installer/PackageFixture.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "platform/window.h"

namespace lexora::testing {
namespace {

using namespace platform;

class InstallFlow : public ::testing::Test {
protected:
  void SetUp() override {
    writeText(folders_.device() / "device.ini", "[screen]\nwidth=240\nheight=320\ndpi=96\n");
    ::setenv("LEXORA_DEVICE", folders_.device().c_str(), 1);  // the probes read it
    registry::detach();
    device::boot(false, folders_.device().string());
    resetWindowSystem();
    useVirtualClock(true);
    display::open({.width = 240, .height = 320, .dpi = 96, .kind = display::Kind::Headless});
    gdi::setSystemDpi(96);
    controls::registerControls();
    registerClass({.name = "installer-test", .proc = defWindowProc, .background = 0xFFFFFF});
    parent_ = createWindow({.className = "installer-test", .style = WS_VISIBLE});
    ASSERT_TRUE(installer::readPackage(folders_.package().string(), package_, error_)) << error_;
  }
  void TearDown() override {
    display::close();
    resetWindowSystem();
    registry::detach();
    ::unsetenv("LEXORA_DEVICE");
  }

  // Runs `answer` on the terms dialog once it is up (or ends the wait with
  // the quit message should it never come).
  static void whenShown(std::function<void(Hwnd)> answer, int looks = 50) {
    queueCall([answer, looks] {
      Hwnd shown = dialog::activeDialog();
      if (shown != kNoWindow) return answer(shown);
      if (looks > 0) return whenShown(answer, looks - 1);
      postQuitMessage(0);
    });
  }

  PackageFolders folders_;
  installer::Package package_;
  std::string error_;
  Hwnd parent_ = kNoWindow;
};

TEST_F(InstallFlow, RefusingTheTermsLeavesTheDeviceUntouched) {
  whenShown([](Hwnd d) {
    const Rect r = getWindowRect(getDlgItem(d, 106));
    queuePen(PenAction::Down, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    queuePen(PenAction::Up, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
  const auto outcome = installer::installPackage(package_, parent_, false);
  EXPECT_EQ(outcome.exitCode, installer::kExitCancelled);
  EXPECT_FALSE(fsys::exists(folders_.folder()));
  EXPECT_FALSE(fsys::exists(folders_.device() / "Windows" / "AppMgr" / "LexoraDict"));
}

TEST_F(InstallFlow, ClosingTheTermsGoesOnWithTheInstallation) {
  whenShown([](Hwnd d) { postMessage(d, WM_CLOSE, 0, 0); });
  const auto outcome = installer::installPackage(package_, parent_, false);
  EXPECT_EQ(outcome.exitCode, installer::kExitDone) << outcome.message;
  EXPECT_EQ(readText(folders_.folder() / "img" / "dl1.png"), "small dl1");
}

TEST_F(InstallFlow, TheAcceptSwitchTapsTheAcceptButton) {
  const auto outcome = installer::installPackage(package_, parent_, true);
  EXPECT_EQ(outcome.exitCode, installer::kExitDone) << outcome.message;
  EXPECT_TRUE(fsys::exists(folders_.folder() / "LexoraDict.exe"));
  EXPECT_EQ(dialog::activeDialog(), kNoWindow);
}

}  // namespace
}  // namespace lexora::testing
