// Fuzz target: any bytes as registry.ini. Loading never fails; what is saved
// from the loaded tree reads back to the same tree (the same text saved
// again), so a registry that was read and written keeps every key and value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace reg = platform::registry;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reg::detach();  // no backing file: nothing is written anywhere
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reg::loadText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string saved = reg::saveText();
  reg::loadText(saved);
  if (reg::saveText() != saved) std::abort();
  return 0;
}
