/*
 * Turns the arguments into one Command, or into an error text for the first problem met. Options
 * are checked in a single pass before the command word is judged, so a bad option is reported
 * ahead of an unknown command. After a false return the command may be partly filled.
 */
#include "installer/InstallerCommand.h"

namespace platform::installer {

const char* usageText() {
  return "usage: lexora-installer install PACKAGE-FOLDER [--accept-terms]\n"
         "       lexora-installer remove NAME\n"
         "Installs a package into the device's \"Program Files\" (the device folder is\n"
         "$LEXORA_DEVICE), or removes what was installed under NAME.\n"
         "--accept-terms  accept the setup library's terms dialog without a user\n"
         "Exit codes: 0 done, 1 cancelled, 2 usage, 3 failed, 4 not installed,\n"
         "5 installed with files that could not be copied.\n";
}

bool parseCommand(const std::vector<std::string>& args, Command& command, std::string& error) {
  // The default kind is Help, so the --help return below has nothing to set and ignores whatever
  // follows it.
  command = Command{};
  if (args.empty()) {
    error = "no command given";
    return false;
  }
  if (args[0] == "--help" || args[0] == "-h") return true;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // The flag belongs to install alone: "remove NAME --accept-terms" falls to the next branch and
    // is refused as an unknown option.
    if (args[i] == "--accept-terms" && args[0] == "install") {
      command.acceptTerms = true;
    } else if (!args[i].empty() && args[i][0] == '-') {
      error = "unknown option " + args[i];
      return false;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (args[0] == "install") {
    command.kind = Command::Kind::Install;
  } else if (args[0] == "remove") {
    command.kind = Command::Kind::Remove;
  } else {
    error = "unknown command " + args[0];
    return false;
  }
  if (positional.size() != 1) {
    error = args[0] + " takes exactly one " + (command.kind == Command::Kind::Install ? "package folder" : "name");
    return false;
  }
  command.argument = positional[0];
  return true;
}

}  // namespace platform::installer
