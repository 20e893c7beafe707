// The reference server for the page's online tests, on the fixture word
// lists, mapped into the handset's hosts table with mapHosts().
#pragma once

#include <string>

#include "support/ReferenceServer.h"

namespace lexora::test {

class ServerProcess : public ReferenceServer {
public:
  explicit ServerProcess(const std::string& answerMode = "length") : ReferenceServer({.answerMode = answerMode}) {}
};

}  // namespace lexora::test
