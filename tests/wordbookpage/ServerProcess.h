// The reference server (server/lexora-server) on a free loopback port with
// a state folder of the test's own, started without automatic registration
// so that an unknown name stays unknown; accounts are added first through
// the server's own adduser command (the password goes in on its standard
// input). Stopped with SIGTERM when the object goes away.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace lexora::test {

class ServerProcess {
public:
  using Account = std::pair<std::string, std::string>;  // name, password

  ServerProcess(const std::string& stateFolder, const std::vector<Account>& accounts);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // 0 when the server did not come up.
  int port() const { return port_; }
  // The [hosts] lines that send the four server names here.
  std::string hostsSection() const;

private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace lexora::test
