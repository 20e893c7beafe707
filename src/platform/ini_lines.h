// Reading the handset's INI-style text files (device.ini, registry.ini) line
// by line: blanks and tabs trimmed, a trailing CR dropped, blank lines and
// whole-line comments (starting with ';' or '#') skipped.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::ini {

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Calls `onLine(lineNumber, line)` for every line that holds something.
template <class OnLine>
void forEachLine(std::string_view text, OnLine&& onLine) {
  std::size_t lineNo = 0;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    onLine(lineNo, line);
  }
}

}  // namespace platform::ini
