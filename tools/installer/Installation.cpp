#include "installer/Installation.h"

#include <algorithm>

#include "installer/AutoAccept.h"
#include "installer/InstallRecord.h"
#include "installer/InstallerCommand.h"
#include "installer/SetupLibrary.h"
#include "platform/device.h"
#include "platform/fs.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace platform::installer {

namespace {

using fs::Entry;

// Every file operation of the installer stays inside the device folder and
// goes through no symbolic link: the "within" family, from this root.
std::string deviceRoot() { return device::deviceFolder(); }

// The outermost symbolic link on the way to `path` (itself included), for
// telling the user which one it is.
std::string firstLinkOn(const std::string& path) {
  for (std::size_t slash = path.find('/', deviceRoot().size() + 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (slash == std::string::npos || fs::entryWithin(deviceRoot(), prefix) == Entry::Link) return prefix;
  }
}

// Whether `path` in the device is missing or of the kind `wanted`;
// otherwise `error` says what is in the way.
bool usable(const std::string& path, Entry wanted, std::string& error) {
  const Entry entry = fs::entryWithin(deviceRoot(), path);
  if (entry == wanted || entry == Entry::Missing) return true;
  if (entry == Entry::Link) {
    error = firstLinkOn(path) + " is a symbolic link: nothing is written or deleted through it";
  } else {
    error = path + " is in the way";
  }
  return false;
}

// The record and its copy of the library: missing, or plain files reached
// through no link (through one they could be anybody's).
bool recordIsUsable(const std::string& record, std::string& error) {
  return usable(record + "/" + kRecordFile, Entry::File, error) && usable(record + "/" + kRecordLibrary, Entry::File, error);
}

// Everything an installation writes, judged before anything is written:
// the installation folder and each file's place in it, the record and its
// copy of the library, and the shortcut folders the setup library writes
// into. The platform makes each special folder it is asked for, so those
// are asked for from the outside in, each judged before the next is asked.
bool placesAreUsable(const Package& package, const std::string& folder, const std::string& record,
                     std::string& error) {
  if (!package.skipped.empty()) {
    error = "the package holds " + std::to_string(package.skipped.size()) +
            " links or other entries that are not plain files; nothing installed";
    return false;
  }
  if (!usable(folder, Entry::Folder, error)) return false;
  for (const std::string& file : package.files) {
    if (!usable(folder + "/" + file, Entry::File, error)) return false;
  }
  if (!recordIsUsable(record, error)) return false;
  for (shell::Folder menu : {shell::Folder::Windows, shell::Folder::StartMenu, shell::Folder::Programs}) {
    if (!usable(shell::specialFolderPath(menu), Entry::Folder, error)) return false;
  }
  return true;
}

// Counts the folders and files that could not be made or copied.
struct Failures {
  unsigned short folders = 0;
  unsigned short files = 0;
};

// Each file is streamed from the package into a temporary name beside its
// target and renamed over it: a running program keeps its old file, and
// the file keeps the package's permissions (programs stay executable).
Failures copyPackage(const Package& package, const std::string& folder) {
  Failures failures;
  for (const std::string& file : package.files) {
    const std::string target = folder + "/" + file;
    if (!fs::makeFoldersWithin(deviceRoot(), target.substr(0, target.rfind('/')))) {
      if (failures.folders < 0xFFFF) ++failures.folders;
      continue;
    }
    if (!fs::copyFileWithin(package.root, package.root + "/" + file, deviceRoot(), target)) {
      if (failures.files < 0xFFFF) ++failures.files;
    }
  }
  return failures;
}

// Deletes the recorded files, then the folders they were in when they are
// empty (deepest first). A link on the way stops a deletion; a link in the
// installation folder's own place is removed as a link, and nothing behind
// it is touched.
void deleteRecordedFiles(const InstallRecord& record) {
  if (fs::entryWithin(deviceRoot(), record.folder) == Entry::Link) {
    fs::removeWithin(deviceRoot(), record.folder);
    return;
  }
  std::vector<std::string> folders;
  for (const std::string& file : record.files) {
    fs::removeWithin(deviceRoot(), record.folder + "/" + file);
    for (std::size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1)) {
      folders.push_back(record.folder + "/" + file.substr(0, slash));
    }
  }
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& folder : folders) {
    if (fs::entryWithin(deviceRoot(), folder) == Entry::Folder) fs::removeWithin(deviceRoot(), folder);
  }
}

void deleteRecord(const std::string& folder) {
  fs::removeWithin(deviceRoot(), folder + "/" + kRecordFile);
  fs::removeWithin(deviceRoot(), folder + "/" + kRecordLibrary);
  fs::removeWithin(deviceRoot(), folder);
  // AppMgr itself goes when this was its last record.
  fs::removeWithin(deviceRoot(), folder.substr(0, folder.rfind('/')));
}

// A removal goes ahead only with a usable record and an installation folder
// whose way has no link. The folder itself may be a link: that goes as a
// link.
bool removalIsSafe(const std::string& record, const std::string& folder, std::string& error) {
  return recordIsUsable(record, error) && usable(folder.substr(0, folder.rfind('/')), Entry::Folder, error);
}

}  // namespace

std::string installationFolder(const std::string& name) {
  return shell::specialFolderPath(shell::Folder::ProgramFiles) + "/" + name;
}

// Nothing is written before every place the installation writes to has
// been judged; then the terms come first: a refusal leaves the device
// untouched. The record (with its copy of the library) is written before
// Install_Exit so that even an installation whose last step went wrong can
// be removed.
Outcome installPackage(const Package& package, Hwnd parent, bool acceptTerms) {
  const std::string folder = installationFolder(package.folderName);
  const std::string record = recordFolder(package.folderName);
  const std::u16string wideFolder = text::toUtf16(folder);
  std::string error;
  if (!placesAreUsable(package, folder, record, error)) return {kExitFailed, error};
  SetupLibrary library;
  if (!library.loadWithin(package.root, package.root + "/" + package.setupLibrary, error)) return {kExitFailed, error};
  const bool previouslyInstalled = fs::entryWithin(deviceRoot(), record + "/" + kRecordFile) == Entry::File;
  int answer = kInstallInitContinue;
  {
    std::shared_ptr<void> armed;
    if (acceptTerms) armed = armAutoAccept(parent);
    answer = library.installInit(parent, 1, previouslyInstalled ? 1 : 0, wideFolder.c_str());
  }
  if (answer == kInstallInitCancel) return {kExitCancelled, "installation cancelled"};
  if (!fs::makeFoldersWithin(deviceRoot(), folder)) return {kExitFailed, "cannot make " + folder};
  const Failures failures = copyPackage(package, folder);
  if (!saveRecord(record, {folder, package.files}) ||
      !fs::copyFileWithin(package.root, package.root + "/" + package.setupLibrary, deviceRoot(),
                          record + "/" + kRecordLibrary)) {
    return {kExitFailed, "cannot write the installation record in " + record};
  }
  library.installExit(parent, wideFolder.c_str(), failures.folders, failures.files, 0, 0, 0);
  if (failures.folders || failures.files) {
    return {kExitIncomplete, "installed into " + folder + ", but " + std::to_string(failures.folders + failures.files) +
                                 " files could not be copied"};
  }
  return {kExitDone, "installed into " + folder};
}

Outcome removeInstallation(const std::string& name, Hwnd parent) {
  if (!isPlainName(name)) return {kExitUsage, "not an installation name: " + name};
  const std::string record = recordFolder(name);
  const std::string folder = installationFolder(name);
  std::string error;
  if (!removalIsSafe(record, folder, error)) return {kExitFailed, error};
  InstallRecord installed;
  if (!loadRecord(record, installed)) return {kExitNotInstalled, name + " is not installed"};
  if (installed.folder != folder) return {kExitFailed, record + " names another folder"};
  SetupLibrary library;
  if (!library.loadWithin(deviceRoot(), record + "/" + kRecordLibrary, error)) return {kExitFailed, error};
  const bool folderIsLink = fs::entryWithin(deviceRoot(), folder) == Entry::Link;
  const std::u16string wideFolder = text::toUtf16(folder);
  if (library.uninstallInit(parent, wideFolder.c_str()) != 0) return {kExitCancelled, "removal cancelled"};
  deleteRecordedFiles(installed);
  library.uninstallExit(parent);
  library.unload();
  deleteRecord(record);
  if (folderIsLink) return {kExitDone, "removed " + name + "; " + folder + " was a symbolic link: only the link went"};
  return {kExitDone, "removed " + folder};
}

}  // namespace platform::installer
