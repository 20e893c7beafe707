// The installed program in a real window: started under xvfb-run with the
// SDL display on an X server of its own, driven with xdotool as a user's
// keyboard and mouse would, and read back through its automation socket.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "e2e/AutomationClient.h"

namespace frametest {

class SdlProgram {
public:
  // Whether xvfb-run and xdotool are on this machine.
  static bool toolsPresent();

  SdlProgram() = default;
  ~SdlProgram();
  SdlProgram(const SdlProgram&) = delete;
  SdlProgram& operator=(const SdlProgram&) = delete;

  // Starts `binary` with the device folder; false when its automation
  // socket did not come up.
  bool start(const std::string& binary, const std::string& deviceFolder);
  // One automation command and its answer lines (see ProgramUnderTest).
  std::vector<std::string> command(const std::string& line, int timeoutMs = 10000);
  // Runs xdotool on the program's X display; true when it succeeded.
  bool xdotool(const std::vector<std::string>& args, std::string* output = nullptr);
  // Asks the program to end ("退出") and waits for it and its X server.
  bool quit();

private:
  pid_t pid_ = -1;
  e2e::AutomationClient client_;
  int display_ = 0;
  std::string socketPath_;
  std::string authFile_;
};

}  // namespace frametest
