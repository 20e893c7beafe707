/*
 * Runs the Python reference server as a child process and learns its port from what it prints. The
 * constructor settles the state folder, makes each account with a short adduser run, then starts
 * the server proper; a step that fails ends this and leaves port() at 0. Both kinds of run go
 * through spawn(), which appends their standard error to server.log in the state folder, where
 * log() reads it. The destructor stops the child before it removes a folder of its own making.
 */
#include "support/ReferenceServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/device.h"

extern char** environ;

namespace lexora::test {
namespace {

std::string serverProgram() { return std::string(LEXORA_SOURCE_DIR) + "/server/lexora-server"; }

// The environment with XDG_CACHE_HOME inside the state folder, so that the
// server's indexes never mix with the user's own cache.
std::vector<std::string> serverEnvironment(const std::string& state) {
  std::vector<std::string> env;
  // An inherited value is left out, since two entries of one name would leave it open which of
  // them counts; 15 is the length of the compared prefix.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0) env.emplace_back(*e);
  env.push_back("XDG_CACHE_HOME=" + state + "/xdg-cache");
  return env;
}

// Runs argv with stdout on `outFd` (or /dev/null when -1) and stderr into
// `logPath`; the child's pid, or -1.
pid_t spawn(std::vector<std::string> args, int outFd, int closeFd, const std::string& logPath, int stdinFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The child must not keep the parent's end of the pipe: adduser holding the write end of its own
  // input would never see that input end.
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  std::vector<char*> argv;
  // argv and envp only point into args and env, so neither vector may change before posix_spawnp
  // returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Every call names the state folder after "--state".
  std::string state;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--state") state = args[i + 1];
  std::vector<std::string> env = serverEnvironment(state);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

ReferenceServer::ReferenceServer(ReferenceServerOptions options) {
  state_ = options.stateFolder;
  if (state_.empty()) {
    char pattern[] = "/tmp/lexora-server-state-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    state_ = pattern;
    ownState_ = true;
  }
  std::filesystem::create_directories(state_);
  for (const Account& a : options.accounts)
    if (!addAccount(a)) return;
  start(options);
}

// `adduser NAME` with the password on standard input, never on the command
// line.
bool ReferenceServer::addAccount(const Account& account) const {
  int in[2];
  if (pipe(in) != 0) return false;
  pid_t pid = spawn({"python3", serverProgram(), "adduser", account.first, "--state", state_}, -1, in[1],
                    state_ + "/server.log", in[0]);
  close(in[0]);
  std::string line = account.second + "\n";
  bool written = write(in[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // Closing the last write end is what lets the child read to the end of its input, so it comes
  // before the wait.
  close(in[1]);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return false;
  return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Spawns the server with its standard output on a pipe and reads lines until
// "listening on HOST:PORT" (or the end of the output).
bool ReferenceServer::start(const ReferenceServerOptions& options) {
  // Port 0 lets the system pick a free one, which the loop below reads back.
  std::vector<std::string> args = {"python3", serverProgram(), "--host", "127.0.0.1", "--port", "0",
                                   "--state", state_, "--answer-mode", options.answerMode};
  std::vector<std::string> data = options.data;
  if (data.empty()) data = {std::string(LEXORA_SOURCE_DIR) + "/data/dictionary"};
  for (std::string folder : data) {
    // The list {""} is not empty, so it skips the default above and ends here as one folder into
    // which nothing is put.
    if (folder.empty()) {
      folder = state_ + "/no-data";
      std::filesystem::create_directories(folder);
    }
    args.insert(args.end(), {"--data", folder});
  }
  if (options.autoRegister) args.push_back("--auto-register");
  int out[2];
  if (pipe(out) != 0) return false;
  pid_ = spawn(args, out[1], out[0], state_ + "/server.log");
  // Without this the parent's own write end would keep fgets waiting forever if the server died
  // before its line.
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
  return port_ != 0;
}

ReferenceServer::~ReferenceServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child and makes sure it has stopped writing before the folder goes.
    waitpid(pid_, &status, 0);
  }
  std::error_code ignored;
  if (ownState_) std::filesystem::remove_all(state_, ignored);
}

std::string ReferenceServer::hostsSection() const {
  std::string target = "=127.0.0.1:" + std::to_string(port_) + "\n";
  std::string ini = "[hosts]\n";
  for (const char* name : {"dict", "fanyi", "portal", "account"}) ini += std::string(name) + ".lexora.test" + target;
  return ini;
}

void ReferenceServer::mapHosts() const {
  std::vector<std::string> complaints;
  platform::device::Profile profile = platform::device::profile();
  // Replaces the whole host table but keeps the rest of the profile. It belongs after
  // openHeadlessHandset, which sets a complete profile and would drop these hosts.
  profile.hosts = platform::device::parseProfile(hostsSection(), complaints).hosts;
  platform::device::setProfile(profile, true);
}

std::string ReferenceServer::log() const {
  std::ifstream in(state_ + "/server.log", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace lexora::test
