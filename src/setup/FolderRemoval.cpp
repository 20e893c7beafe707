#include "setup/FolderRemoval.h"

#include <vector>

#include "platform/fs.h"
#include "platform/shell.h"

namespace lexora {

namespace {

// The non-empty parts of a native path; `clean` turns false when one of them
// is "." or "..".
std::vector<std::string_view> pathParts(std::string_view path, bool& clean) {
  std::vector<std::string_view> parts;
  clean = true;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") clean = false;
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// The path made of the first `count` parts, absolute when `absolute`.
std::string joinParts(const std::vector<std::string_view>& parts, std::size_t count, bool absolute) {
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

// Deletes what `folder` holds, depth first. Links go as links: the check
// comes before the folder test, which would follow them.
void deleteContents(const std::string& folder, int depth) {
  for (const std::string& name : platform::fs::list(folder)) {
    const std::string path = folder + "/" + name;
    if (!platform::fs::isLink(path) && platform::fs::isDirectory(path)) {
      if (depth >= kMaxRemovalDepth) continue;
      deleteContents(path, depth + 1);
    }
    platform::fs::remove(path);
  }
}

}  // namespace

// Compares part by part, so "Program Files2" is not taken for a folder below
// "Program Files", and checks every folder from the root down for a link:
// a linked "Program Files" or installation folder would lead the deletion
// out of the device.
bool mayDeleteFolder(std::string_view folder, std::string_view programsRoot) {
  if (folder.empty() || programsRoot.empty()) return false;
  bool folderClean = false;
  bool rootClean = false;
  const auto parts = pathParts(folder, folderClean);
  const auto rootParts = pathParts(programsRoot, rootClean);
  if (!folderClean || !rootClean || rootParts.empty()) return false;
  const bool absolute = programsRoot.front() == '/';
  if ((folder.front() == '/') != absolute) return false;
  if (parts.size() <= rootParts.size()) return false;
  for (std::size_t i = 0; i < rootParts.size(); ++i) {
    if (parts[i] != rootParts[i]) return false;
  }
  for (std::size_t count = rootParts.size(); count <= parts.size(); ++count) {
    if (platform::fs::isLink(joinParts(parts, count, absolute))) return false;
  }
  return true;
}

bool deleteFolderTree(std::u16string_view folder) {
  const std::string native = platform::fs::nativePath(folder);
  const std::string root = platform::shell::specialFolderPath(platform::shell::Folder::ProgramFiles);
  if (!mayDeleteFolder(native, root)) return false;
  bool clean = false;
  const auto parts = pathParts(native, clean);
  const std::string path = joinParts(parts, parts.size(), native.front() == '/');
  deleteContents(path, 0);
  platform::fs::remove(path);
  return true;
}

}  // namespace lexora
