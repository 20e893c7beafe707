// The hooks' file operations: every one stays inside the device folder and
// never goes through a symbolic link (platform::fs's "within" family, with
// the device folder as the root). Paths are the handset's (`\` or `/`).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"

namespace lexora {

// What the entry is, judged part by part below the device folder.
platform::fs::Entry deviceEntry(std::string_view path);
// Removes a file or a link (as a link), or an empty folder.
bool removeDeviceFile(std::string_view path);
// Copies a regular file over `to`; a link on either side refuses.
bool copyDeviceFile(std::string_view from, std::string_view to);
// The entry names of a real folder reached through no link.
std::vector<std::string> listDeviceFolder(std::string_view folder);
// Deletes a folder with everything in it; links inside go as links.
bool removeDeviceTree(std::string_view folder, int maxDepth);

}  // namespace lexora
