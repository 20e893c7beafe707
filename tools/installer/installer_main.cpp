// The installer: installs an installation package into the emulated
// handset, or removes an installation, calling the package's setup library
// as the handset's installer does. See InstallerCommand.h for the command
// line and the exit codes.
#include <cstdio>
#include <string>
#include <vector>

#include "installer/InstallerCommand.h"
#include "installer/InstallerWindow.h"
#include "installer/Installation.h"
#include "installer/Package.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"

using namespace platform::installer;

namespace {

// Boots the handset (device folder, registry, screen) and runs the command
// with the installer's window as the setup library's parent.
Outcome run(const Command& command) {
  if (!platform::device::boot(false)) return {kExitFailed, "cannot use the device folder"};
  platform::display::boot();
  platform::controls::registerControls();
  Outcome outcome;
  const platform::Hwnd parent = createInstallerWindow(u"安装程序");
  if (parent == platform::kNoWindow) {
    outcome = {kExitFailed, "cannot open the installer window"};
  } else if (command.kind == Command::Kind::Install) {
    Package package;
    std::string error;
    outcome = readPackage(command.argument, package, error) ? installPackage(package, parent, command.acceptTerms)
                                                            : Outcome{kExitFailed, error};
    for (const std::string& skipped : package.skipped) {
      std::fprintf(stderr, "lexora-installer: a link or other entry that is not a plain file: %s\n", skipped.c_str());
    }
  } else {
    outcome = removeInstallation(command.argument, parent);
  }
  if (parent != platform::kNoWindow) platform::destroyWindow(parent);
  platform::display::shutdown();
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  Command command;
  std::string error;
  if (!parseCommand(std::vector<std::string>(argv + 1, argv + argc), command, error)) {
    std::fprintf(stderr, "lexora-installer: %s\n%s", error.c_str(), usageText());
    return kExitUsage;
  }
  if (command.kind == Command::Kind::Help) {
    std::fputs(usageText(), stdout);
    return kExitDone;
  }
  const Outcome outcome = run(command);
  std::fprintf(outcome.exitCode == kExitDone ? stdout : stderr, "lexora-installer: %s\n", outcome.message.c_str());
  return outcome.exitCode;
}
