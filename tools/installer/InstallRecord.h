// What the installer keeps of an installation so that it can be removed
// later: a copy of the setup library and the list of installed files, in
// the device's "Windows\AppMgr\NAME\" (the installation folder itself is
// deleted on removal, so nothing of this may live there).
//
// install.ini:
//   folder=/…/Program Files/LexoraDict
//   file=LexoraDict.exe
//   file=img/small/s_dl1.png
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::installer {

inline constexpr char kRecordFile[] = "install.ini";
inline constexpr char kRecordLibrary[] = "setup.so";
inline constexpr std::size_t kMaxRecordBytes = 1u << 20;

struct InstallRecord {
  std::string folder;              // the installation folder (native path)
  std::vector<std::string> files;  // relative paths ('/')
};

// The record folder of an installation named `name`.
std::string recordFolder(const std::string& name);

// A relative path that stays inside the folder it is taken in: plain parts
// separated by '/', none empty, "." or "..".
bool isInsidePath(const std::string& relative);

std::string formatRecord(const InstallRecord& record);
// False when a line is not folder= or file=, a file is not an inside path,
// or the folder is missing.
bool parseRecord(const std::string& text, InstallRecord& record);

// Writes / reads install.ini in `folder`, a folder inside the device folder,
// never through a symbolic link (saving makes the missing folders).
bool saveRecord(const std::string& folder, const InstallRecord& record);
bool loadRecord(const std::string& folder, InstallRecord& record);

}  // namespace platform::installer
