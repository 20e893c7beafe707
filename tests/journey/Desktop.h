// A real X desktop for journeys in the SDL window: a private Xvfb server
// with a window manager (openbox), so that the handset's window can be
// iconified and restored as on a user's desktop. Desktop actions go
// through xdotool, pixels are read from the X server itself (ImageMagick's
// `import`), never from the program.
#pragma once

#include <sys/types.h>

#include <string>

#include "journey/Picture.h"

namespace journey {

class Desktop {
public:
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // False (the journey then skips) when Xvfb or the window manager could
  // not start.
  bool running() const { return !display_.empty(); }
  // ":N", for the program's DISPLAY.
  const std::string& display() const { return display_; }

  // The X window whose title is `title`, waiting up to `waitMs`; "" when
  // none appears.
  std::string findWindow(const std::string& title, int waitMs = 10000);
  // Whether the window manager shows the window iconified (ICCCM WM_STATE).
  bool iconified(const std::string& window);
  // Waits until the window is (or is no longer) iconified.
  bool waitIconified(const std::string& window, bool iconic, int waitMs = 10000);
  // Restores and activates it as a click on it in a task bar would.
  bool activate(const std::string& window);
  // The window's rectangle on the desktop (left, top, right, bottom).
  bool geometry(const std::string& window, int& left, int& top, int& right, int& bottom);
  // The whole desktop as the X server shows it now.
  Picture capture();

private:
  // Runs a command with DISPLAY set; its standard output, "" on failure.
  std::string run(const std::string& command);

  std::string display_;
  std::string folder_;
  pid_t xvfb_ = -1;
  pid_t windowManager_ = -1;
};

}  // namespace journey
