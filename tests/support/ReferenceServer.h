// The reference server (server/lexora-server) started by a test on a free
// loopback port, stopped with SIGTERM when the object goes away. Every test
// that talks to it uses this one starter.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace lexora::test {

struct ReferenceServerOptions {
  // Where the server keeps its accounts and wordbooks; empty: a temporary
  // folder that goes with the object.
  std::string stateFolder;
  std::string answerMode = "length";
  // The --data folders. Empty: the repository's fixture word lists, so that
  // what the server knows never depends on what the machine has cached.
  // {""}: no dictionary at all.
  std::vector<std::string> data;
  bool autoRegister = true;
  // Accounts made with `adduser` before the start (name, password).
  std::vector<std::pair<std::string, std::string>> accounts;
};

class ReferenceServer {
public:
  using Account = std::pair<std::string, std::string>;

  explicit ReferenceServer(ReferenceServerOptions options = {});
  ~ReferenceServer();
  ReferenceServer(const ReferenceServer&) = delete;
  ReferenceServer& operator=(const ReferenceServer&) = delete;

  // 0 when the server did not come up.
  int port() const { return port_; }
  const std::string& stateFolder() const { return state_; }
  // The [hosts] lines that send the four server names here.
  std::string hostsSection() const;
  // Puts those lines into the running handset's profile.
  void mapHosts() const;
  // What the server logged so far (one line per request, without the
  // login's query).
  std::string log() const;

private:
  bool addAccount(const Account& account) const;
  bool start(const ReferenceServerOptions& options);

  std::string state_;
  bool ownState_ = false;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace lexora::test
