// Drives the real, installed program from a test: installs the build into a
// temporary handset's program folder, starts it headless with the automation
// socket, sends commands and reads the answers, and ends it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "e2e/AutomationClient.h"

namespace e2e {

// One line of the automation `tree` answer.
struct WindowLine {
  int depth = 0;
  std::string handle;
  std::string className;
  int id = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool visible = false, enabled = false, focused = false;
  std::string text;  // JSON-unescaped, UTF-8
};

class ProgramUnderTest {
public:
  // A fresh device folder with this device.ini text.
  explicit ProgramUnderTest(const std::string& deviceIni = "");
  ~ProgramUnderTest();

  const std::string& deviceFolder() const { return device_; }
  std::string programFolder() const { return device_ + "/Program Files/LexoraDict/"; }

  // `cmake --install` of the build into the program folder. False on failure.
  bool install();
  // Installs the way `scripts/run` does: the build's installation package
  // through the installer stand-in and the package's setup library, with
  // the terms accepted. The program is then "LexoraDict.exe".
  bool installPackage();

  struct StartOptions {
    // Headless (the screen in memory) or, when false, an SDL window on the
    // X display named by `display`.
    bool headless = true;
    std::string display;
    // More NAME=VALUE environment entries (an audio driver, say).
    std::vector<std::string> environment;
  };
  // Starts the installed program (or `binary`, a path relative to the
  // program folder) and waits for its automation socket. False on failure.
  bool start(const std::string& binary = "lexoradict");
  bool start(const std::string& binary, const StartOptions& options);
  // Runs the installed program once more as a second launch does and
  // returns its exit status (-1 when it did not end within the wait).
  int launchAgain(const std::string& binary, const StartOptions& options, int waitMs = 10000);
  // Sends one command line and returns the whole answer: the first line
  // ("ok …" or "error …") and, for multi-line answers, the lines up to the
  // closing "." (without it, with the extra leading dots removed).
  std::vector<std::string> command(const std::string& line, int timeoutMs = 10000);
  std::vector<WindowLine> tree();
  // Sends SIGTERM and waits; returns the exit status (-1 when it did not end
  // within the wait, after which it is killed).
  int terminate(int waitMs = 10000);
  // Waits for the process to end by itself; the exit status or -1.
  int wait(int waitMs = 10000);
  pid_t pid() const { return pid_; }

private:
  std::string device_;
  std::string socketPath_;
  pid_t pid_ = -1;
  AutomationClient client_;
};

// Parses one `tree` line; false when it does not have the documented form.
bool parseWindowLine(const std::string& line, WindowLine& out);

}  // namespace e2e
