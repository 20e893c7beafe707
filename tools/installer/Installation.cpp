#include "installer/Installation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "installer/AutoAccept.h"
#include "installer/InstallRecord.h"
#include "installer/InstallerCommand.h"
#include "installer/SetupLibrary.h"
#include "platform/fs.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace platform::installer {

namespace fsys = std::filesystem;

namespace {

bool isLinkOrMissing(const fsys::path& path) {
  std::error_code ec;
  const auto status = fsys::symlink_status(path, ec);
  return ec || fsys::is_symlink(status);
}

// Makes the folders of `relative` (all but its last part) below `folder`,
// refusing to go through a link or a file in the way.
bool makeFoldersFor(const fsys::path& folder, const std::string& relative) {
  fsys::path at = folder;
  const fsys::path parent = fsys::path(relative).parent_path();
  for (const fsys::path& part : parent) {
    at /= part;
    std::error_code ec;
    const auto status = fsys::symlink_status(at, ec);
    if (fsys::is_directory(status)) continue;
    if (fsys::exists(status) || !fsys::create_directory(at, ec)) return false;
  }
  return true;
}

// Copies one file: into a temporary name beside the target, then renamed
// over it. A running program keeps its old file, a link in the target's
// place is replaced rather than written through, and the file keeps the
// package's permissions (programs stay executable).
bool copyFile(const fsys::path& from, const fsys::path& to) {
  std::error_code ec;
  const fsys::path temporary = to.string() + ".lexora-new";
  fsys::remove(temporary, ec);
  if (!fsys::copy_file(from, temporary, ec)) return false;
  fsys::permissions(temporary, fsys::status(from, ec).permissions(), ec);
  fsys::rename(temporary, to, ec);
  if (ec) {
    fsys::remove(temporary, ec);
    return false;
  }
  return true;
}

// Counts the folders and files that could not be made or copied.
struct Failures {
  unsigned short folders = 0;
  unsigned short files = 0;
};

Failures copyPackage(const Package& package, const std::string& folder) {
  Failures failures;
  for (const std::string& file : package.files) {
    if (!makeFoldersFor(folder, file)) {
      if (failures.folders < 0xFFFF) ++failures.folders;
      continue;
    }
    if (!copyFile(fsys::path(package.root) / file, fsys::path(folder) / file)) {
      if (failures.files < 0xFFFF) ++failures.files;
    }
  }
  return failures;
}

// A usable target: "Program Files" and the installation folder are real
// folders (or the latter does not exist yet), never links.
bool prepareFolder(const std::string& folder, std::string& error) {
  const std::string programs = shell::specialFolderPath(shell::Folder::ProgramFiles);
  if (isLinkOrMissing(programs)) {
    error = programs + " is not a folder of the device";
    return false;
  }
  std::error_code ec;
  const auto status = fsys::symlink_status(folder, ec);
  if (fsys::exists(status) && !fsys::is_directory(status)) {
    error = folder + " is in the way (not a folder)";
    return false;
  }
  if (!fsys::exists(status) && !fsys::create_directory(folder, ec)) {
    error = "cannot make " + folder;
    return false;
  }
  return true;
}

// Deletes the recorded files, then the folders they were in when they are
// empty (deepest first). Nothing below a link is touched.
void deleteRecordedFiles(const InstallRecord& record) {
  std::vector<std::string> folders;
  for (const std::string& file : record.files) {
    const fsys::path path = fsys::path(record.folder) / file;
    fsys::path at = record.folder;
    bool throughLink = false;
    for (const fsys::path& part : fsys::path(file).parent_path()) {
      at /= part;
      if (isLinkOrMissing(at)) throughLink = true;
      folders.push_back(at.string());
    }
    if (!throughLink) fs::remove(path.string());
  }
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& folder : folders) {
    if (!isLinkOrMissing(folder)) fs::remove(folder);
  }
}

void deleteRecord(const std::string& folder) {
  fs::remove(folder + "/" + kRecordFile);
  fs::remove(folder + "/" + kRecordLibrary);
  fs::remove(folder);
  // AppMgr itself goes when this was its last record.
  fs::remove(fsys::path(folder).parent_path().string());
}

}  // namespace

std::string installationFolder(const std::string& name) {
  return shell::specialFolderPath(shell::Folder::ProgramFiles) + "/" + name;
}

// The terms come first: a refusal leaves the device untouched. The record
// (with its copy of the library) is written before Install_Exit so that
// even an installation whose last step went wrong can be removed.
Outcome installPackage(const Package& package, Hwnd parent, bool acceptTerms) {
  const std::string folder = installationFolder(package.folderName);
  const std::string record = recordFolder(package.folderName);
  const std::u16string wideFolder = text::toUtf16(folder);
  SetupLibrary library;
  std::string error;
  if (!library.load(package.root + "/" + package.setupLibrary, error)) return {kExitFailed, error};
  const bool previouslyInstalled = fs::exists(record + "/" + kRecordFile);
  int answer = kInstallInitContinue;
  {
    std::shared_ptr<void> armed;
    if (acceptTerms) armed = armAutoAccept(parent);
    answer = library.installInit(parent, 1, previouslyInstalled ? 1 : 0, wideFolder.c_str());
  }
  if (answer == kInstallInitCancel) return {kExitCancelled, "installation cancelled"};
  if (!prepareFolder(folder, error)) return {kExitFailed, error};
  const Failures failures = copyPackage(package, folder);
  if (!saveRecord(record, {folder, package.files}) ||
      !fs::copy(package.root + "/" + package.setupLibrary, record + "/" + kRecordLibrary)) {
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
  InstallRecord installed;
  if (!loadRecord(record, installed)) return {kExitNotInstalled, name + " is not installed"};
  if (installed.folder != installationFolder(name)) return {kExitFailed, record + " names another folder"};
  SetupLibrary library;
  std::string error;
  if (!library.load(record + "/" + kRecordLibrary, error)) return {kExitFailed, error};
  const std::u16string wideFolder = text::toUtf16(installed.folder);
  if (library.uninstallInit(parent, wideFolder.c_str()) != 0) return {kExitCancelled, "removal cancelled"};
  deleteRecordedFiles(installed);
  library.uninstallExit(parent);
  library.unload();
  deleteRecord(record);
  return {kExitDone, "removed " + installed.folder};
}

}  // namespace platform::installer
