// The emulated handset as most tests need it: a fresh window system on the
// virtual clock, a device profile of one screen size, the headless screen
// drawn in memory, the system font's resolution and, unless asked not to,
// the platform's controls. One call opens it, one closes it, so that every
// test starts from the same handset.
#pragma once

#include <string>

#include "platform/device.h"
#include "platform/window.h"

namespace lexora::test {

struct HandsetScreen {
  int width = 240;
  int height = 320;
  int dpi = 96;
};
inline constexpr HandsetScreen kSmallScreen{240, 320, 96};
inline constexpr HandsetScreen kBigScreen{480, 640, 192};

struct HandsetOptions {
  // The profile the screen's size and resolution are written into: a fresh
  // one by default, or the one a device folder booted.
  platform::device::Profile profile{};
  bool controls = true;  // "STATIC", "BUTTON", "EDIT", "LISTBOX"
};

// Opens the handset: window system reset, virtual clock on, shell reset,
// profile set, headless screen open, system font at the screen's resolution,
// controls registered. False when the screen or the controls cannot be had.
[[nodiscard]] bool openHeadlessHandset(const HandsetScreen& screen = kSmallScreen, HandsetOptions options = {});
// Closes the screen, resets the window system and the system font.
void closeHeadlessHandset();

// The program's values as start-up sets them for this screen: the program
// folder (ending with "/"), the size class with its layout table, the
// system font's height and the main window (none by default).
void setHandsetProgramValues(const std::string& programFolder, const HandsetScreen& screen,
                             platform::Hwnd mainWindow = platform::kNoWindow);

}  // namespace lexora::test
