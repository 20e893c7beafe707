/*
 * Forwards each operation to its platform::fs "within" counterpart, asking for the device folder
 * anew on every call, so no root is cached here.
 */
#include "setup/DeviceFiles.h"

#include "platform/device.h"

namespace lexora {

namespace fs = platform::fs;

fs::Entry deviceEntry(std::string_view path) { return fs::entryWithin(platform::device::deviceFolder(), path); }

bool removeDeviceFile(std::string_view path) { return fs::removeWithin(platform::device::deviceFolder(), path); }

bool copyDeviceFile(std::string_view from, std::string_view to) {
  // Fetched once, so source and target are confined by the same root.
  const std::string root = platform::device::deviceFolder();
  return fs::copyFileWithin(root, from, root, to);
}

std::vector<std::string> listDeviceFolder(std::string_view folder) {
  return fs::listWithin(platform::device::deviceFolder(), folder);
}

// deleteFolderTree passes 32 as maxDepth and ignores this result.
bool removeDeviceTree(std::string_view folder, int maxDepth) {
  return fs::removeTreeWithin(platform::device::deviceFolder(), folder, maxDepth);
}

}  // namespace lexora
