#include "setup/FolderRemoval.h"

#include "platform/fs.h"
#include "platform/shell.h"
#include "setup/DeviceFiles.h"

namespace lexora {

// Compared part by part, so "Program Files2" is not taken for a folder below
// "Program Files"; then every folder from the root down is judged without
// following it: a linked "Program Files" or installation folder would lead
// the deletion out of the device, and a file in the folder's place is no
// folder to delete.
bool mayDeleteFolder(std::string_view folder, std::string_view programsRoot) {
  if (programsRoot.empty() || platform::fs::isLink(programsRoot)) return false;
  const platform::fs::Entry entry = platform::fs::entryWithin(programsRoot, folder);
  return entry == platform::fs::Entry::Folder || entry == platform::fs::Entry::Missing;
}

// The check names the folder by its path; the deletion then walks from the
// device folder down by descriptors, so a link swapped in after the check
// still leads nowhere.
bool deleteFolderTree(std::u16string_view folder) {
  const std::string native = platform::fs::nativePath(folder);
  const std::string root = platform::shell::specialFolderPath(platform::shell::Folder::ProgramFiles);
  if (!mayDeleteFolder(native, root)) return false;
  removeDeviceTree(native, kMaxRemovalDepth);
  return true;
}

}  // namespace lexora
