// The test side of the program's automation socket: connects (waiting while
// the program starts), sends one command a line and reads the answer, the
// multi-line ones up to their closing "." with the extra leading dots
// removed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

class AutomationClient {
public:
  AutomationClient() = default;
  ~AutomationClient();
  AutomationClient(const AutomationClient&) = delete;
  AutomationClient& operator=(const AutomationClient&) = delete;

  // Connects to `socketPath` within `waitMs`; gives up early when the
  // process `pid` (if given) has ended. False when no connection was made.
  bool connect(const std::string& socketPath, int waitMs, pid_t pid = -1);
  bool connected() const { return fd_ >= 0; }
  // One command and its answer lines ("error …" on a time-out or a closed
  // socket).
  std::vector<std::string> command(const std::string& line, int timeoutMs = 10000);

private:
  std::string readLine(int timeoutMs);

  int fd_ = -1;
  std::string pending_;
};

}  // namespace e2e
