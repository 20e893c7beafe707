// A child program for the launcher tests. Its first argument says what to do:
//   code N        report N through the exit pipe, end with its low 8 bits
//   plain N       end with N without writing the pipe
//   echo FILE ... write each further argument and a newline into FILE
//   env NAME      report the number in the variable NAME
//   pipe-var      report 1 when LEXORA_EXIT_FD is still set after taking it
//   block         wait until killed
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/process.h"

int main(int argc, char** argv) {
  namespace process = platform::process;
  process::takeExitPipe();
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "code" && argc > 2) return process::reportExit(static_cast<std::uint32_t>(std::strtoll(argv[2], nullptr, 10)));
  if (mode == "plain" && argc > 2) return std::atoi(argv[2]);
  if (mode == "echo" && argc > 2) {
    std::FILE* f = std::fopen(argv[2], "w");
    if (!f) return 3;
    for (int i = 3; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return process::reportExit(0);
  }
  if (mode == "env" && argc > 2) {
    const char* v = std::getenv(argv[2]);
    return process::reportExit(v ? static_cast<std::uint32_t>(std::atoi(v)) : 9999);
  }
  if (mode == "pipe-var") return process::reportExit(std::getenv("LEXORA_EXIT_FD") ? 1 : 0);
  if (mode == "block") {
    for (;;) ::pause();
  }
  return 2;
}
