#include "setup/SetupHooks.h"

#include "platform/fs.h"
#include "platform/shell.h"
#include "setup/DeviceFiles.h"
#include "setup/FolderRemoval.h"
#include "setup/HandsetChecks.h"
#include "setup/ImageSets.h"
#include "setup/ProgramShortcut.h"
#include "setup/SetupEntryPoints.h"
#include "setup/StartIcon.h"
#include "setup/TermsDialog.h"

namespace lexora {

namespace {

constexpr std::u16string_view kDpiProbe = u"dpiprobe.EXE";
constexpr std::u16string_view kScreenProbe = u"screenprobe.exe";
// What a probe that gives no answer leaves: the common resolution, and a
// width that picks the small pictures.
constexpr std::uint32_t kFallbackDpi = 96;
constexpr std::uint32_t kFallbackWidth = 0;

std::u16string fileIn(std::u16string_view folder, std::u16string_view name) {
  return std::u16string(folder) + u"\\" + std::u16string(name);
}

// The resolution probe's answer as a plain number; one beyond int range
// matches no icon.
int asInt(std::uint32_t value) { return value > 0x7FFFFFFFu ? -1 : static_cast<int>(value); }

}  // namespace

std::u16string folderArgument(const char16_t* folder) {
  if (!folder) return {};
  std::size_t length = 0;
  while (length <= kMaxFolderUnits && folder[length] != u'\0') ++length;
  if (length > kMaxFolderUnits) return {};
  return std::u16string(folder, length);
}

bool isInstallationFolder(std::u16string_view folder) {
  if (folder.empty()) return false;
  const std::string root = platform::shell::specialFolderPath(platform::shell::Folder::ProgramFiles);
  return mayDeleteFolder(platform::fs::nativePath(folder), root);
}

// Any end of the dialog but the refusal lets the installation go on; a
// dialog that never showed leaves the terms unaccepted, so it cancels.
int SetupHooks::installInit(platform::Hwnd parent, bool firstCall) {
  if (!firstCall) return kInstallInitContinue;
  const int answer = showTermsDialog(parent);
  if (answer == kTermsRefused || answer == kTermsNotShown) return kInstallInitCancel;
  return kInstallInitContinue;
}

// Every step goes on past a failure: a missing probe gives its fallback, a
// file that cannot be copied or deleted is left. A folder outside the
// device's programs is not touched at all.
int SetupHooks::installExit(std::u16string_view folder) {
  if (!isInstallationFolder(folder)) return kInstallExitDone;
  const bool pocketPC = isPocketPC();
  if (pocketPC && isNewShell()) {
    const int dpi = asInt(runProbe(fileIn(folder, kDpiProbe), options_.probeWaitMs, kFallbackDpi));
    keepIconFor(folder, dpi);
    registerStartIcon(folder);
  } else {
    removeDeviceFile(platform::fs::nativePath(fileIn(folder, kDpiProbe)));
    deleteIcons(folder);
  }
  createProgramShortcut(folder, pocketPC);
  const std::uint32_t width = runProbe(fileIn(folder, kScreenProbe), options_.probeWaitMs, kFallbackWidth);
  installImageSet(folder, width);
  return kInstallExitDone;
}

int SetupHooks::uninstallInit(std::u16string_view folder) {
  rememberedFolder_ = isInstallationFolder(folder) ? std::u16string(folder) : std::u16string();
  const bool pocketPC = isPocketPC();
  if (pocketPC && isNewShell()) deleteStartIconRegistration();
  deleteProgramShortcut(pocketPC);
  return kUninstallInitContinue;
}

// The settings, statistics, history and wordbook the program made in its
// folder go with it.
int SetupHooks::uninstallExit() {
  if (!rememberedFolder_.empty()) deleteFolderTree(rememberedFolder_ + u"\\");
  rememberedFolder_.clear();
  return kUninstallExitDone;
}

}  // namespace lexora
