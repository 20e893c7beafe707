/*
 * Creates the test accounts through the server's own command line, then starts the server on a
 * loopback port chosen by the system and learns that port from its output. Accounts come first: if
 * one cannot be added, the constructor returns without spawning. The port then feeds the hosts
 * table that sends four test names to this server, and the destructor stops the process and waits
 * for its end.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

extern char** environ;

namespace lexora::test {

namespace {

std::string serverProgram() { return std::string(LEXORA_SOURCE_DIR) + "/server/lexora-server"; }

// `lexora-server adduser NAME --state DIR` with the password on stdin.
bool addAccount(const std::string& state, const ServerProcess::Account& account) {
  std::string command = "python3 '" + serverProgram() + "' adduser '" + account.first + "' --state '" + state +
                        "' >/dev/null 2>&1";
  std::FILE* in = popen(command.c_str(), "w");
  if (!in) return false;
  std::fputs((account.second + "\n").c_str(), in);
  // pclose waits for the command, so an account is complete before the next one starts; 0 means a
  // clean exit.
  return pclose(in) == 0;
}

}  // namespace

// Spawns the server with its standard output on a pipe and reads lines
// until "listening on HOST:PORT" (or the end of the output).
ServerProcess::ServerProcess(const std::string& state, const std::vector<Account>& accounts) {
  std::filesystem::create_directories(state + "/no-data");
  for (const Account& a : accounts) {
    if (!addAccount(state, a)) return;
  }
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (state + "/server.log").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string args[] = {"python3", serverProgram(), "--host", "127.0.0.1", "--port", "0",
                        "--state", state, "--data", state + "/no-data"};
  char* argv[std::size(args) + 1];
  for (std::size_t i = 0; i < std::size(args); ++i) argv[i] = args[i].data();
  argv[std::size(args)] = nullptr;
  if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Without closing the parent's copy of the write end, fgets would never see the end of output if
  // the server died early.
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

ServerProcess::~ServerProcess() {
  // kill with 0 or -1 would signal a whole group of processes, not one child.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Reaps the child, so the server is gone before a caller removes its state folder.
  waitpid(pid_, &status, 0);
}

std::string ServerProcess::hostsSection() const {
  std::string target = "=127.0.0.1:" + std::to_string(port_) + "\n";
  std::string ini = "[hosts]\n";
  for (const char* name : {"dict", "fanyi", "portal", "account"}) ini += std::string(name) + ".lexora.test" + target;
  return ini;
}

}  // namespace lexora::test
