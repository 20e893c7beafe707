// The installer's two jobs, in the order the handset's installer calls a
// setup library:
//   install: Install_Init (first call) → copy the package's files into
//            "Program Files\NAME" → Install_Exit;
//   remove:  Uninstall_Init → delete the installed files → Uninstall_Exit.
#pragma once

#include <string>

#include "installer/Package.h"
#include "platform/window.h"

namespace platform::installer {

struct Outcome {
  int exitCode = 0;     // one of InstallerCommand.h's codes
  std::string message;  // one line for the user
};

// Installs `package` with `parent` as the setup library's parent window.
// With `acceptTerms` the terms dialog is accepted without a user. Refused
// (kExitFailed, nothing written) when the package holds a link, or a
// symbolic link stands anywhere on the way to a place the installation
// writes to.
Outcome installPackage(const Package& package, Hwnd parent, bool acceptTerms);

// Removes the installation named `name`. Refused (kExitFailed, nothing
// touched) when its record or library is reached through a symbolic link or
// one stands on the way to its folder; a folder that is itself a link is
// removed as a link.
Outcome removeInstallation(const std::string& name, Hwnd parent);

// The installation folder for `name`: "Program Files/NAME" in the device.
std::string installationFolder(const std::string& name);

}  // namespace platform::installer
