// What the setup library does at the installer's four calls: the terms, the
// handset-specific choice of icon and pictures, the shortcut, and the clean
// removal. The exported entry points hand over to one SetupHooks object.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/window.h"
#include "setup/ProbeRun.h"

namespace lexora {

struct SetupOptions {
  int probeWaitMs = kProbeWaitMs;  // tests shorten it
};

// Longest installation folder the hooks accept, in UTF-16 units (the
// handset's path limit).
inline constexpr std::size_t kMaxFolderUnits = 260;

// The folder an entry point was given, or nothing (an empty string) when the
// pointer is null or no terminator comes within kMaxFolderUnits units.
std::u16string folderArgument(const char16_t* folder);

// Whether the hooks may change `folder`: an installation folder strictly
// inside the device's "Program Files", reached through no symbolic link.
bool isInstallationFolder(std::u16string_view folder);

class SetupHooks {
public:
  explicit SetupHooks(SetupOptions options = {}) : options_(options) {}

  // Shows the terms on the first call; cancels when the user refuses them
  // or when they cannot be shown.
  int installInit(platform::Hwnd parent, bool firstCall);
  // Adapts the copied files to the handset and creates the shortcut.
  int installExit(std::u16string_view folder);
  // Remembers the folder and removes the registration and the shortcut.
  int uninstallInit(std::u16string_view folder);
  // Deletes the remembered folder with everything in it.
  int uninstallExit();

private:
  SetupOptions options_;
  std::u16string rememberedFolder_;
};

}  // namespace lexora
