// The one exception type of the program: every error of the SQLite engine or
// of the wrapper around it becomes one of these. The wordbook store catches
// it inside each operation; it never leaves the store.
#pragma once

#include <string>

namespace lexora {

// The wrapper's own error code, for misuse that the engine never sees.
inline constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception {
public:
  // Builds the message "NAME[code]: text" from the code's name and the text.
  CppSQLite3Exception(int code, const std::string& text);

  int errorCode() const { return code_; }
  const std::string& errorMessage() const { return message_; }

  // The engine's result-code name ("SQLITE_BUSY"), "CPPSQLITE_ERROR" for the
  // wrapper's code and "UNKNOWN_ERROR" for anything else.
  static const char* errorCodeAsString(int code);

private:
  int code_;
  std::string message_;
};

}  // namespace lexora
