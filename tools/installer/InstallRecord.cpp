/*
 * Turns an installation's folder and file list into lines of text and back, and keeps that text
 * under the device folder. Paths are checked on parsing, so one bad line makes the whole record
 * fail to load.
 */
#include "installer/InstallRecord.h"

#include "installer/Package.h"
#include "platform/device.h"
#include "platform/fs.h"
#include "platform/shell.h"

namespace platform::installer {

std::string recordFolder(const std::string& name) {
  return shell::specialFolderPath(shell::Folder::Windows) + "/AppMgr/" + name;
}

// Judges each part by itself: "img/a.png" is tested as "img", then "a.png". A doubled or trailing
// '/' hands isPlainName an empty part.
bool isInsidePath(const std::string& relative) {
  std::size_t start = 0;
  while (true) {
    std::size_t end = relative.find('/', start);
    if (!isPlainName(std::string_view(relative).substr(start, end == std::string::npos ? std::string::npos : end - start))) {
      return false;
    }
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string formatRecord(const InstallRecord& record) {
  std::string text = "folder=" + record.folder + "\n";
  for (const std::string& file : record.files) text += "file=" + file + "\n";
  return text;
}

bool parseRecord(const std::string& text, InstallRecord& record) {
  record = InstallRecord{};
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without '\n' still counts; start then passes the text's size and ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    // Once a folder is set, a second folder= line matches neither branch and fails the parse.
    if (line.rfind("folder=", 0) == 0 && record.folder.empty()) {
      record.folder = line.substr(7);
    } else if (line.rfind("file=", 0) == 0 && isInsidePath(line.substr(5))) {
      record.files.push_back(line.substr(5));
    } else {
      return false;
    }
  }
  return !record.folder.empty();
}

bool saveRecord(const std::string& folder, const InstallRecord& record) {
  const std::string root = device::deviceFolder();
  return fs::makeFoldersWithin(root, folder) && fs::writeFileWithin(root, folder + "/" + kRecordFile, formatRecord(record));
}

// On false, `record` may hold the entries parsed before the bad line.
bool loadRecord(const std::string& folder, InstallRecord& record) {
  auto text = fs::readFileWithin(device::deviceFolder(), folder + "/" + kRecordFile, kMaxRecordBytes);
  return text && parseRecord(*text, record);
}

}  // namespace platform::installer
