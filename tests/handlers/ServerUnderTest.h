// The reference server on the handlers' own small data folder (words,
// sentences, a portal with a newer page).
#pragma once

#include <cstdint>

#include "support/ReferenceServer.h"

namespace lexora::test {

class ServerUnderTest : public ReferenceServer {
public:
  ServerUnderTest()
      : ReferenceServer({.data = {LEXORA_SOURCE_DIR "/tests/handlers/fixtures/server"}, .autoRegister = false}) {}
  std::uint16_t port() const { return static_cast<std::uint16_t>(ReferenceServer::port()); }
};

}  // namespace lexora::test
