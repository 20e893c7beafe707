// The installer's command line.
//
//   lexora-installer install PACKAGE-FOLDER [--accept-terms]
//   lexora-installer remove NAME
//
// --accept-terms taps "我接受" in the setup library's terms dialog as soon as
// it shows, for scripts and tests that install without a user. NAME is the
// installation folder's name in "Program Files" (package.ini's folder=).
#pragma once

#include <string>
#include <vector>

namespace platform::installer {

// The exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitCancelled = 1;     // the user refused (the setup library cancelled)
inline constexpr int kExitUsage = 2;         // a bad command line
inline constexpr int kExitFailed = 3;        // bad package, unloadable library, unusable folder
inline constexpr int kExitNotInstalled = 4;  // remove: nothing of that name is installed
inline constexpr int kExitIncomplete = 5;    // installed, but some files could not be copied

struct Command {
  enum class Kind { Install, Remove, Help };
  Kind kind = Kind::Help;
  std::string argument;  // the package folder, or the name to remove
  bool acceptTerms = false;
};

// Parses the arguments after the program name. False with `error` set for a
// command line that does not fit the forms above.
bool parseCommand(const std::vector<std::string>& args, Command& command, std::string& error);

// The usage text.
const char* usageText();

}  // namespace platform::installer
