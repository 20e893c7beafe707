// The reference server (server/lexora-server) as a child process on a free
// loopback port, with the small data folder of these tests and a state
// folder of its own; stopped with SIGTERM when the object goes away.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace lexora::test {

class ServerUnderTest {
public:
  ServerUnderTest();
  ~ServerUnderTest();
  ServerUnderTest(const ServerUnderTest&) = delete;
  ServerUnderTest& operator=(const ServerUnderTest&) = delete;

  // 0 when the server did not come up.
  std::uint16_t port() const { return port_; }

private:
  std::string state_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace lexora::test
