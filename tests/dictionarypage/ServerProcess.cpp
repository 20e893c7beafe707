/*
 * Runs the Python reference server as a child process and points the handset's test host names at
 * it. The constructor waits for the server's first output line to learn the port, so that mapHosts
 * can write it into the hosts table afterwards. The destructor stops the server before it removes
 * the state folder.
 */
#include "ServerProcess.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/device.h"

namespace lexora::test {

ServerProcess::ServerProcess(const std::string& answerMode) {
  char pattern[] = "/tmp/lexora-dictpage-state-XXXXXX";
  state_ = ::mkdtemp(pattern);
  int out[2];
  if (::pipe(out) != 0) return;
  const std::string program = std::string(LEXORA_SOURCE_DIR) + "/server/lexora-server";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execlp("python3", "python3", program.c_str(), "--host", "127.0.0.1", "--port", "0", "--state", state_.c_str(),
             "--answer-mode", answerMode.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent's write end is closed by now, so a child that dies without printing gives end of
  // file here instead of an endless wait.
  output_ = ::fdopen(out[0], "r");
  char line[256] = {};
  unsigned port = 0;
  if (output_ && std::fgets(line, sizeof line, output_) &&
      std::sscanf(line, "listening on 127.0.0.1:%u", &port) == 1) {
    port_ = static_cast<std::uint16_t>(port);
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (output_) std::fclose(output_);
  std::error_code ignored;
  std::filesystem::remove_all(state_, ignored);
}

void ServerProcess::mapHosts() const {
  const std::string target = "=127.0.0.1:" + std::to_string(port_) + "\n";
  std::string ini = "[hosts]\n";
  for (const char* name : {"dict.lexora.test", "fanyi.lexora.test", "portal.lexora.test", "account.lexora.test"}) {
    ini += name + target;
  }
  std::vector<std::string> complaints;
  platform::device::Profile profile = platform::device::profile();
  // Only the hosts are taken from the parsed text, so the rest of the current profile stays as it
  // is.
  profile.hosts = platform::device::parseProfile(ini, complaints).hosts;
  platform::device::setProfile(profile, true);
}

}  // namespace lexora::test
