/*
 * Runs the server as a child process for as long as the object lives: the constructor learns the
 * port by reading the child's output, and the destructor stops the child. A pid_ of -1 means no
 * child was started, and the destructor then does nothing.
 */
#include "ReferenceServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

extern char** environ;

namespace lexora::test {

// Spawns the server with its standard output on a pipe and reads lines
// until "listening on HOST:PORT" (or the end of the output).
ReferenceServer::ReferenceServer(const std::string& stateFolder, const std::string& answerMode) {
  const std::string program = std::string(LEXORA_SOURCE_DIR) + "/server/lexora-server";
  const std::string data = stateFolder + "/no-data";
  std::filesystem::create_directories(data);
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (stateFolder + "/server.log").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Port 0 lets the system choose a free port, which is why the real number has to be read back
  // from the output.
  std::string args[] = {"python3", program, "--host", "127.0.0.1", "--port", "0", "--state", stateFolder,
                        "--data", data, "--auto-register", "--answer-mode", answerMode};
  char* argv[std::size(args) + 1];
  for (std::size_t i = 0; i < std::size(args); ++i) argv[i] = args[i].data();
  argv[std::size(args)] = nullptr;
  if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its copy of the write end; otherwise the read loop would wait forever
  // if the child ended without printing its line.
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  char line[256];
  while (pid_ > 0 && lines && std::fgets(line, sizeof line, lines)) {
    unsigned a, b, c, d, port;
    if (std::sscanf(line, "listening on %u.%u.%u.%u:%u", &a, &b, &c, &d, &port) == 5) {
      port_ = static_cast<int>(port);
      break;
    }
  }
  if (lines) std::fclose(lines);
}

ReferenceServer::~ReferenceServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waiting reaps the child and ensures it has ended before the caller goes on to touch the state
  // folder.
  waitpid(pid_, &status, 0);
}

}  // namespace lexora::test
