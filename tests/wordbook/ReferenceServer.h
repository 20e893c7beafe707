// The reference server (server/lexora-server) started by a test on a free
// loopback port with a state folder of its own, stopped with SIGTERM when
// the object goes away.
#pragma once

#include <sys/types.h>

#include <string>

namespace lexora::test {

class ReferenceServer {
public:
  // Starts the server with --auto-register and no dictionary data; waits
  // for its "listening on" line. port() is 0 when it did not come up.
  // `answerMode` is one of the server's --answer-mode values.
  explicit ReferenceServer(const std::string& stateFolder, const std::string& answerMode = "length");
  ~ReferenceServer();
  ReferenceServer(const ReferenceServer&) = delete;
  ReferenceServer& operator=(const ReferenceServer&) = delete;

  int port() const { return port_; }

private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace lexora::test
