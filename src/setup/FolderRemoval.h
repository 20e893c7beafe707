// Deleting a folder with everything in it, the way the setup hooks clean up
// the image sets and, on removal, the whole installation folder.
#pragma once

#include <string>
#include <string_view>

namespace lexora {

// Whether the hooks may delete `folder` (native path, a trailing separator
// allowed): it lies strictly below `programsRoot` (the device's
// "Program Files"), names no "." or ".." part, neither the root nor any
// folder between the root and `folder` (itself included) is a symbolic link,
// and `folder` is a folder or does not exist.
bool mayDeleteFolder(std::string_view folder, std::string_view programsRoot);

// Deletes `folder` (the handset's form, `\` or `/` separators) with all its
// files and sub-folders, then the folder itself, never through a link (each
// part is opened without following one). A symbolic link inside is deleted
// as a link; what it points to is never touched. Refuses (false,
// nothing deleted) what mayDeleteFolder() refuses for the device's
// "Program Files". Entries that cannot be deleted are left; true means it
// was allowed to try.
bool deleteFolderTree(std::u16string_view folder);

// Sub-folders deeper than this below the deleted folder are left in place.
inline constexpr int kMaxRemovalDepth = 32;

}  // namespace lexora
