#include "setup/ImageSets.h"

#include "platform/fs.h"
#include "setup/DeviceFiles.h"
#include "setup/FolderRemoval.h"

namespace lexora {

std::u16string_view imageSetFor(unsigned width) { return width < kBigScreenWidth ? u"small" : u"big"; }

// Characters, not bytes: a UTF-8 lead byte starts each one.
std::string plainPictureName(std::string_view setName) {
  std::size_t cut = 0;
  for (int skipped = 0; skipped < 2 && cut < setName.size(); ++skipped) {
    ++cut;
    while (cut < setName.size() && (static_cast<unsigned char>(setName[cut]) & 0xC0) == 0x80) ++cut;
  }
  return std::string(setName.substr(cut));
}

// Only plain files of the set are copied: a sub-folder has no picture to
// give, and a link could bring in a file from anywhere. A set folder, or
// "img" itself, reached through a link is neither read nor written.
void installImageSet(std::u16string_view folder, unsigned width) {
  const std::u16string img = std::u16string(folder) + u"\\img\\";
  const std::u16string source = img + std::u16string(imageSetFor(width)) + u"\\";
  const std::u16string other = img + (width < kBigScreenWidth ? u"big\\" : u"small\\");
  const std::string sourcePath = platform::fs::nativePath(source);
  const std::string imgPath = platform::fs::nativePath(img);
  for (const std::string& name : listDeviceFolder(sourcePath)) {
    const std::string plain = plainPictureName(name);
    if (!plain.empty()) copyDeviceFile(sourcePath + name, imgPath + plain);
  }
  deleteFolderTree(source);
  deleteFolderTree(other);
}

}  // namespace lexora
