#include "setup/StartIcon.h"

#include <string>

#include "platform/fs.h"

namespace lexora {

namespace {

std::string fileIn(std::u16string_view folder, std::u16string_view name) {
  return platform::fs::nativePath(std::u16string(folder) + u"\\" + std::u16string(name));
}

}  // namespace

// A link in place of an icon is deleted but never copied: its target may lie
// anywhere.
void keepIconFor(std::u16string_view folder, int dpi) {
  for (const IconRow& row : kIconTable) {
    const std::string icon = fileIn(folder, row.file);
    if (row.dpi == dpi && !platform::fs::isLink(icon)) platform::fs::copy(icon, fileIn(folder, kAppIconFile));
    platform::fs::remove(icon);
  }
}

void deleteIcons(std::u16string_view folder) {
  for (const IconRow& row : kIconTable) platform::fs::remove(fileIn(folder, row.file));
}

}  // namespace lexora
