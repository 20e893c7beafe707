#include "app/RecordFile.h"

#include <vector>

#include "platform/fs.h"
#include "platform/text.h"

namespace lexora {

std::string programFilePath(std::u16string_view programDirectory, std::u16string_view name) {
  std::u16string path(programDirectory);
  path += name;
  return platform::fs::nativePath(std::u16string_view(path));
}

// Reads into a scratch copy first so that a read error part-way leaves the
// record as it was rather than half overwritten.
bool readRecordFile(const std::string& path, std::uint8_t* image, std::size_t size) {
  std::vector<std::uint8_t> scratch(image, image + size);
  long got = platform::fs::readPrefix(path, scratch.data(), size);
  if (got < 0) return false;
  for (long i = 0; i < got; ++i) image[i] = scratch[static_cast<std::size_t>(i)];
  return true;
}

bool writeRecordFile(const std::string& path, const std::uint8_t* image, std::size_t size) {
  return platform::fs::writeFile(path, std::string_view(reinterpret_cast<const char*>(image), size));
}

}  // namespace lexora
