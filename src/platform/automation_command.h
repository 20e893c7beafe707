// One automation command line taken apart before anything runs: which
// command it is with its numbers and words, or the error answer that a
// malformed line gets. Nothing here touches windows, files or the clock, so
// the whole grammar can be checked (and fuzzed) on its own; automation.cpp
// runs what this gives.
#pragma once

#include <string>
#include <string_view>

namespace platform::automation {

struct Command {
  enum class Kind {
    Error,       // `error` holds the whole answer
    Tap,         // numbers: X Y
    Hold,        // numbers: X Y
    Drag,        // numbers: X1 Y1 X2 Y2
    Key,         // numbers: virtual key, typed character; text: the name as written
    CtrlKey,     // numbers: the letter's virtual key ('A'..'Z')
    Type,        // text: everything after "type "
    Softkey,     // text: "left" or "right"
    Menu,        // numbers: command id (0..0xFFFF)
    Wait,        // numbers: milliseconds (0..kMaxWaitMs)
    Screenshot,  // text: the file name (ends with .png)
    Tree,
    Html,        // numbers: control id
    Items,       // numbers: control id
    Launched,
  };
  Kind kind = Kind::Error;
  int numbers[4] = {};
  std::string_view text;  // points into the parsed line
  std::string error;      // for Kind::Error: "error …\n"
};

// Parses one command line (without its '\n'; a trailing '\r' is dropped).
Command parseCommand(std::string_view line);

}  // namespace platform::automation
