/*
 * Runs the program as a child process on a private X server and controls it from outside. start
 * picks a display and fixes the socket and authority paths; command then talks over the socket,
 * while xdotool reuses the display and authority file to reach the same screen. pid_ is positive
 * while there is a child left to reap: quit clears it after a normal end, and the destructor ends
 * whatever remains.
 */
#include "frame/SdlProgram.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace frametest {

namespace {

bool onPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t at = 0;
  // The last entry has no colon after it, so its end is the string's size and the next start lies
  // past it. For "/bin:/usr/bin" the starts are 0 and 5, then 14 ends the loop.
  while (at <= dirs.size()) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(at, end - at) + "/" + name).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// A display number no X server uses now.
int freeDisplay() {
  // The process id spreads the starting points, so tests running in parallel rarely try the same
  // number first: process 1234 starts at 90 + 34 = 124.
  for (int n = 90 + getpid() % 50; n < 400; ++n)
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
        !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      return n;
  return 0;
}

// Spawns argv (no shell) with extra environment entries; its own process
// group, so that the X server it starts can be ended with it.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd = -1) {
  std::vector<std::string> envStrings(env);
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  std::vector<char*> argv, envp;
  std::vector<std::string> argCopy(args);
  // Pointers are taken only once the string vectors are full, since growing them later could move
  // the strings. Both arrays must end in a null pointer.
  for (auto& a : argCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // With the default group id of 0 the child leads a new group numbered like its own pid, which
  // the destructor's kill relies on.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return pid;
}

}  // namespace

bool SdlProgram::toolsPresent() { return onPath("xvfb-run") && onPath("Xvfb") && onPath("xdotool"); }

SdlProgram::~SdlProgram() {
  if (pid_ > 0) {
    // The negative pid signals the whole group, not just xvfb-run. Only the leader is waited for,
    // as it is the direct child.
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool SdlProgram::start(const std::string& binary, const std::string& deviceFolder) {
  display_ = freeDisplay();
  socketPath_ = deviceFolder + "/automation.sock";
  authFile_ = deviceFolder + "/xauth";
  pid_ = spawn({"xvfb-run", "--server-num=" + std::to_string(display_), "--auth-file=" + authFile_,
                "--server-args=-screen 0 1024x768x24", binary},
               {"SDL_VIDEODRIVER=x11", "LEXORA_DEVICE=" + deviceFolder, "LEXORA_AUTOMATION=" + socketPath_, "LEXORA_HEADLESS=0",
                "SDL_AUDIODRIVER=dummy"});
  if (pid_ <= 0) return false;
  return client_.connect(socketPath_, 30000, pid_);
}

std::vector<std::string> SdlProgram::command(const std::string& line, int timeoutMs) {
  return client_.command(line, timeoutMs);
}

bool SdlProgram::xdotool(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  int out[2] = {-1, -1};
  if (output && pipe(out) != 0) return false;
  pid_t pid = spawn(argv, {"DISPLAY=:" + std::to_string(display_), "XAUTHORITY=" + authFile_}, output ? out[1] : -1);
  if (output) {
    // The parent's copy of the write end must be closed, or read would never see the end of the
    // output.
    close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0 && output->size() < 65536) output->append(buf, n);
    close(out[0]);
  }
  int status = 0;
  // The pid is tested first because waitpid with -1 would reap any child, perhaps the running
  // program itself.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SdlProgram::quit() {
  if (pid_ <= 0) return false;
  command("menu 32773", 5000);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The pid is reaped and may be reused, so the destructor must not signal it. On a timeout
      // pid_ stays set and the destructor ends the group.
      pid_ = -1;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace frametest
