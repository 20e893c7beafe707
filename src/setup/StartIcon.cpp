#include "setup/StartIcon.h"

#include <string>

#include "platform/fs.h"
#include "setup/DeviceFiles.h"

namespace lexora {

namespace {

std::string fileIn(std::u16string_view folder, std::u16string_view name) {
  return platform::fs::nativePath(std::u16string(folder) + u"\\" + std::u16string(name));
}

}  // namespace

// A link in place of an icon is deleted as a link but never copied: its
// target may lie anywhere. Nor is "AppIcon.png" written through a link.
void keepIconFor(std::u16string_view folder, int dpi) {
  for (const IconRow& row : kIconTable) {
    const std::string icon = fileIn(folder, row.file);
    if (row.dpi == dpi) copyDeviceFile(icon, fileIn(folder, kAppIconFile));
    removeDeviceFile(icon);
  }
}

void deleteIcons(std::u16string_view folder) {
  for (const IconRow& row : kIconTable) removeDeviceFile(fileIn(folder, row.file));
}

}  // namespace lexora
