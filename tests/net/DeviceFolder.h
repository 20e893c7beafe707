// A temporary device folder booted with the given device.ini (and, when
// given, registry.ini), removed again at the end of the test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device.h"
#include "platform/registry.h"

namespace lexora::testing {

class DeviceFolder {
public:
  explicit DeviceFolder(const std::string& deviceIni, const std::string& registryIni = {}) {
    char pattern[] = "/tmp/lexora-net-XXXXXX";
    path_ = ::mkdtemp(pattern);
    std::ofstream(path_ + "/device.ini") << deviceIni;
    if (!registryIni.empty()) std::ofstream(path_ + "/registry.ini") << registryIni;
    platform::registry::detach();
    booted_ = platform::device::boot(true, path_);
  }
  ~DeviceFolder() {
    platform::registry::detach();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  bool booted() const { return booted_; }

private:
  std::string path_;
  bool booted_ = false;
};

}  // namespace lexora::testing
