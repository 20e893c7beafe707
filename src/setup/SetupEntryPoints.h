// The four functions the installer calls in a setup library, with C linkage
// and the installer's argument lists. The installer looks them up by name
// after loading the library; their answers are the codes below.
#pragma once

#include "platform/window.h"

// What Install_Init answers.
inline constexpr int kInstallInitContinue = 0;
inline constexpr int kInstallInitCancel = 1;
// What the other three answer.
inline constexpr int kInstallExitDone = 0;
inline constexpr int kUninstallInitContinue = 0;
inline constexpr int kUninstallExitDone = 0;

extern "C" {

// Before the files are copied. `folder` is the installation folder
// (zero-terminated UTF-16, no trailing separator).
int Install_Init(platform::Hwnd parent, int firstCall, int previouslyInstalled, const char16_t* folder);

// After the files are copied. The failure counts are the installer's own.
int Install_Exit(platform::Hwnd parent, const char16_t* folder, unsigned short failedFolders,
                 unsigned short failedFiles, unsigned short failedRegistryKeys,
                 unsigned short failedRegistryValues, unsigned short failedShortcuts);

// Before the installed files are deleted.
int Uninstall_Init(platform::Hwnd parent, const char16_t* folder);

// After the installed files are deleted.
int Uninstall_Exit(platform::Hwnd parent);

}  // extern "C"
