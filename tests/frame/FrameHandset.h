// A handset with the whole program started in this process: a temporary
// device folder (device.ini, the program folder with the build's pictures
// of the screen's class, the fixture dictionary, the start page and the
// template), the headless display, the virtual clock, and the program's
// start-up up to its message loop. The browser opens nothing; its launches
// are only recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/Frame.h"
#include "platform/window.h"
#include "support/DelayedCall.h"

namespace frametest {

class FrameHandset {
public:
  // `hosts` lines go into the [hosts] section of device.ini.
  FrameHandset(int width, int height, int dpi, const std::string& hosts = {});
  ~FrameHandset();
  FrameHandset(const FrameHandset&) = delete;
  FrameHandset& operator=(const FrameHandset&) = delete;

  bool started() const { return started_; }
  lexora::Frame& frame() { return *lexora::programFrame(); }
  platform::Hwnd mainWindow() const;
  const std::string& deviceFolder() const { return folder_; }
  std::string programFolder() const { return folder_ + "/Program Files/LexoraDict/"; }

  // A tap in the middle of a window, as the pen does it.
  void tapCentre(platform::Hwnd window);
  // Chooses a command as the visible soft-key bar's menu does.
  void menuCommand(int command);
  // Pumps until `done` holds; false after `realMs` of real time.
  bool pumpUntil(const std::function<bool()>& done, int realMs = 20000);
  // Writes the screen to <build>/frame-shots/NAME.png and returns the path.
  std::string screenshot(const std::string& name) const;

private:
  std::string folder_;
  bool started_ = false;
};

// Calls a piece of the test at a time on the platform clock.
using lexora::test::runAt;

// The file's bytes, or empty.
std::string readFile(const std::string& path);

}  // namespace frametest
