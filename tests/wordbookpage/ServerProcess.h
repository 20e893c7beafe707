// The reference server with no dictionary and only the given accounts
// (nobody registers by logging in), for the login and synchronisation tests.
#pragma once

#include <string>
#include <vector>

#include "support/ReferenceServer.h"

namespace lexora::test {

class ServerProcess : public ReferenceServer {
public:
  ServerProcess(const std::string& stateFolder, const std::vector<Account>& accounts)
      : ReferenceServer({.stateFolder = stateFolder, .data = {""}, .autoRegister = false, .accounts = accounts}) {}
};

}  // namespace lexora::test
