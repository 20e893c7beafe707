// lxd: builds, checks and queries Lexora dictionary files.
#include <cstdio>
#include <cstring>

#include "LxdCommands.h"

// Looks up the first argument in a table of subcommands and returns the chosen handler's result as
// the exit status. Handlers get the full argument list, so their own arguments start at argv[2]. A
// missing or unknown command prints the usage to stderr and returns 2.
int main(int argc, char** argv) {
  using namespace lexora::lxd;
  struct Command { const char* name; int (*run)(int, char**); };
  const Command commands[] = {{"build", runBuild}, {"verify", runVerify}, {"info", runInfo},
                              {"suggest", runSuggest}, {"entry", runEntry}};
  if (argc >= 2) {
    for (const Command& c : commands) {
      if (std::strcmp(argv[1], c.name) == 0) return c.run(argc, argv);
    }
  }
  std::fprintf(stderr,
               "usage: lxd build [--tsv F]... [--ecdict F] [--cedict F] [--stardict DIR] -o OUT\n"
               "       lxd verify FILE\n"
               "       lxd info FILE\n"
               "       lxd suggest FILE QUERY|-\n"
               "       lxd entry FILE WORD|-\n");
  return 2;
}
