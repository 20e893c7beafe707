// A handset for the toolkit's tests: a temporary device folder with the
// program folder and the build's pictures of the chosen screen class, the
// headless display, the platform's controls, the virtual clock, the
// program's values (folder, layout table, main window), and an owner window
// that records what the controls tell it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window.h"
#include "support/DelayedCall.h"

namespace uitest {

struct Seen {
  platform::Hwnd hwnd;
  std::uint32_t msg;
  platform::WParam wParam;
  platform::LParam lParam;
  std::uint64_t time;
};

class Handset {
public:
  // 240x320 is a small screen, 480x640 a big one.
  Handset(int width, int height, int dpi);
  ~Handset();
  Handset(const Handset&) = delete;
  Handset& operator=(const Handset&) = delete;

  const std::string& programFolder() const { return programFolder_; }
  // The main window (covers the desktop area) and a recording child that
  // fills it, which the tests use as the controls' owner.
  platform::Hwnd mainWindow() const { return main_; }
  platform::Hwnd owner() const { return owner_; }

  // Everything the owner was told, and the messages of one number.
  std::vector<Seen>& seen();
  std::vector<Seen> seenOf(std::uint32_t msg) const;
  void clearSeen();

  // Pen input at a point of a window's client area, and typed keys.
  void tap(platform::Hwnd window, platform::Point client);
  void pressKey(unsigned vk, char16_t typed = 0);
  // Writes the screen to <build>/ui-shots/NAME.png and returns the path.
  std::string screenshot(const std::string& name) const;

private:
  std::string folder_;
  std::string programFolder_;
  platform::Hwnd main_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
};

// Calls a piece of the test at a time on the platform clock.
using lexora::test::runAt;

}  // namespace uitest
