// The repository's reference server as a child process on a free loopback
// port (no shell involved), stopped with SIGTERM; and the device hosts
// table that sends the four server names to it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/types.h>

namespace lexora::test {

class ServerProcess {
public:
  explicit ServerProcess(const std::string& answerMode = "length");
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // 0 when the server did not start.
  std::uint16_t port() const { return port_; }
  // Adds the hosts table for the server to the current device profile.
  void mapHosts() const;

private:
  std::string state_;
  pid_t pid_ = -1;
  std::FILE* output_ = nullptr;
  std::uint16_t port_ = 0;
};

}  // namespace lexora::test
