/*
 * Runs a Python server as a child process for the lifetime of the test object. The constructor
 * makes a temporary state folder, starts the server on port 0 so that the system picks a free one,
 * and blocks until the child prints the port. The destructor uses the kept process id and folder
 * to stop the child and clean up.
 */
#include "ServerUnderTest.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>

extern char** environ;

namespace lexora::test {

// Spawns python3 with the server (no shell) and reads its standard output
// until the "listening on 127.0.0.1:PORT" line.
ServerUnderTest::ServerUnderTest() {
  char pattern[] = "/tmp/lexora-handlers-server-XXXXXX";
  state_ = ::mkdtemp(pattern);
  int out[2];
  if (::pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (state_ + "/server.log").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string args[] = {"python3", LEXORA_SOURCE_DIR "/server/lexora-server", "--host", "127.0.0.1", "--port", "0",
                        "--state", state_, "--data", LEXORA_SOURCE_DIR "/tests/handlers/fixtures/server"};
  char* argv[std::size(args) + 1];
  for (std::size_t i = 0; i < std::size(args); ++i) argv[i] = args[i].data();
  argv[std::size(args)] = nullptr;
  // posix_spawnp leaves the process id unspecified on failure, so -1 marks that there is no child
  // to read from or stop.
  if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  FILE* lines = ::fdopen(out[0], "r");
  char line[256];
  // End of output also ends the loop when the child exits early; it is seen because the parent
  // closed its own write end above.
  while (pid_ > 0 && lines && std::fgets(line, sizeof line, lines)) {
    unsigned port = 0;
    if (std::sscanf(line, "listening on 127.0.0.1:%u", &port) == 1) {
      port_ = static_cast<std::uint16_t>(port);
      break;
    }
  }
  if (lines) std::fclose(lines);
}

ServerUnderTest::~ServerUnderTest() {
  // kill with -1 would signal every process this user may signal, so the guard matters after a
  // failed start.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(state_, ignored);
}

}  // namespace lexora::test
