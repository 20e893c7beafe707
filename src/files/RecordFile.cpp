#include "files/RecordFile.h"

#include <algorithm>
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

namespace {

// One or more ASCII digits and nothing else.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool isLeftoverTemporary(std::string_view entry, std::string_view name) {
  constexpr std::string_view kMark = ".tmp";
  if (name.empty() || entry.size() <= name.size() + kMark.size()) return false;
  if (entry.substr(0, name.size()) != name || entry.substr(name.size(), kMark.size()) != kMark) return false;
  std::string_view tail = entry.substr(name.size() + kMark.size());
  std::size_t dash = tail.find('-');
  return dash != std::string_view::npos && allDigits(tail.substr(0, dash)) && allDigits(tail.substr(dash + 1));
}

// Only one copy of the program runs at a time, and this runs before it
// saves anything, so no temporary that matches belongs to a save in progress.
int removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& names) {
  int removed = 0;
  for (const std::string& entry : platform::fs::list(folder)) {
    bool ours = std::any_of(names.begin(), names.end(),
                            [&](const std::string& name) { return isLeftoverTemporary(entry, name); });
    if (!ours) continue;
    std::string path = folder + entry;
    if (platform::fs::isLink(path) || platform::fs::isDirectory(path)) continue;
    if (platform::fs::remove(path)) ++removed;
  }
  return removed;
}

}  // namespace lexora
