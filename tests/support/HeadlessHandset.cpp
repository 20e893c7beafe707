/*
 * Brings the emulated platform to a known state and back: opening resets it, then applies one
 * screen size to profile and display; the program values are filled separately, after opening,
 * since they read the system font.
 */
#include "support/HeadlessHandset.h"

#include "files/ProgramValues.h"
#include "platform/controls.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace lexora::test {

bool openHeadlessHandset(const HandsetScreen& screen, HandsetOptions options) {
  platform::resetWindowSystem();
  platform::useVirtualClock(true);
  platform::shell::resetShell();
  platform::device::Profile& p = options.profile;
  p.screenWidth = screen.width;
  p.screenHeight = screen.height;
  p.dpi = p.legacyDpi = screen.dpi;
  platform::device::setProfile(p, true);
  if (!platform::display::open({screen.width, screen.height, screen.dpi, platform::display::Kind::Headless, 0}))
    return false;
  platform::gdi::setSystemDpi(screen.dpi);
  // With controls switched off nothing is registered and the answer is true, as the screen is
  // already open here.
  return !options.controls || platform::controls::registerControls();
}

void closeHeadlessHandset() {
  platform::display::close();
  platform::resetWindowSystem();
  platform::gdi::setSystemDpi(96);
}

void setHandsetProgramValues(const std::string& programFolder, const HandsetScreen& screen, platform::Hwnd mainWindow) {
  ProgramValues& v = programValues();
  // Starting from a default object keeps values of an earlier test from leaking into this one.
  v = ProgramValues{};
  v.mainWindow = mainWindow;
  v.programDirectory = platform::text::toUtf16(programFolder);
  v.screenWidth = screen.width;
  v.screenHeight = screen.height;
  v.bigScreen = isBigScreen(screen.width, screen.height);
  v.spacing = spacingFor(v.bigScreen);
  v.metrics = layoutMetricsFor(v.bigScreen);
  v.textHeight = platform::gdi::systemFont().height();
}

}  // namespace lexora::test
