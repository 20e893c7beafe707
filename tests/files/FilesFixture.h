// Small helpers shared by the program-file tests: a temporary program
// folder and hand-written little-endian byte strings.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace apptest {

struct TempFolder {
  std::string path;  // ends with "/" like ProgramValues::programDirectory
  TempFolder() {
    char tmpl[] = "/tmp/lexora-app-XXXXXX";
    path = std::string(::mkdtemp(tmpl)) + "/";
  }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::u16string dir() const { return platform::text::toUtf16(path); }
};

// n zero bytes.
inline std::string zeros(std::size_t n) { return std::string(n, '\0'); }

// ASCII text as UTF-16LE, zero-filled to `bytes`.
inline std::string text16(std::string_view ascii, std::size_t bytes) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out + zeros(bytes - out.size());
}

}  // namespace apptest
