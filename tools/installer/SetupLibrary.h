// A setup library loaded for one installation or removal, with the four
// entry points the installer calls. Their argument lists are the
// installer's interface: every setup library implements them with C
// linkage under these names.
#pragma once

#include <string>

#include "platform/window.h"

namespace platform::installer {

using InstallInitFn = int (*)(Hwnd parent, int firstCall, int previouslyInstalled, const char16_t* folder);
using InstallExitFn = int (*)(Hwnd parent, const char16_t* folder, unsigned short failedFolders,
                              unsigned short failedFiles, unsigned short failedRegistryKeys,
                              unsigned short failedRegistryValues, unsigned short failedShortcuts);
using UninstallInitFn = int (*)(Hwnd parent, const char16_t* folder);
using UninstallExitFn = int (*)(Hwnd parent);

// Install_Init's answers.
inline constexpr int kInstallInitContinue = 0;
inline constexpr int kInstallInitCancel = 1;

class SetupLibrary {
public:
  SetupLibrary() = default;
  SetupLibrary(const SetupLibrary&) = delete;
  SetupLibrary& operator=(const SetupLibrary&) = delete;
  ~SetupLibrary();

  // Loads the library file and finds all four entry points. False with
  // `error` set when it cannot be loaded or one is missing; nothing stays
  // loaded then.
  bool load(const std::string& path, std::string& error);
  // Loads the regular file `path` inside `root`, reached through no
  // symbolic link; the loader reads the very file that was judged, so no
  // link swapped in afterwards can make it load another.
  bool loadWithin(const std::string& root, const std::string& path, std::string& error);
  void unload();

  InstallInitFn installInit = nullptr;
  InstallExitFn installExit = nullptr;
  UninstallInitFn uninstallInit = nullptr;
  UninstallExitFn uninstallExit = nullptr;

private:
  void* handle_ = nullptr;
};

}  // namespace platform::installer
