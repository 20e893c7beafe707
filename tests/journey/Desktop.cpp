/*
 * Runs a private Xvfb and openbox as child processes and does the rest by starting command-line
 * tools on that display and parsing what they print. The constructor sets display_ once the server
 * has reported its number, and clears it again if the window manager does not come up, so an empty
 * display_ means there is no desktop. run() is the common path of the queries and actions: it
 * splits the command, spawns the tool and collects its output, with an empty string standing for
 * failure.
 */
#include "journey/Desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace journey {
namespace {

namespace stdfs = std::filesystem;

// The environment of the tools, with DISPLAY set.
std::vector<std::string> environmentWith(const std::string& display) {
  std::vector<std::string> env;
  // Searching backwards from position 0 matches only a prefix, so WAYLAND_DISPLAY= is kept. An
  // inherited DISPLAY has to go, because a lookup usually finds the first of two entries.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  return env;
}

// Starts a program (no shell) with its output to `outFd` (-1: /dev/null).
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd,
            int keepFd = -1) {
  // Both arrays hold pointers into the caller's strings, which outlive the spawn call, and both
  // must end in a null pointer.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child applies these actions in the order they are added. An empty standard input keeps a
  // tool from waiting for typing, and discarding standard error keeps messages out of the text
  // that is parsed.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  (void)keepFd;  // inherited as it is (not close-on-exec)
  pid_t pid = -1;
  // The call returns an error number instead of setting errno. On failure pid goes back to -1,
  // which stop() ignores.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Grants about two seconds after SIGTERM (100 polls, 20 ms apart) before SIGKILL, and reaps the
// child either way. Setting pid to -1 makes a second call harmless, which the destructor needs
// after a failed constructor. The guard at the top matters because kill() with -1 would signal
// every process it may reach.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Reads what the descriptor gives until it closes, `waitMs` passes or (when
// asked) a line has come.
std::string readAll(int fd, int waitMs, bool oneLine = false) {
  std::string out;
  // The limit covers the whole read, not each wait: the time left is worked out afresh before
  // every poll, so a slow trickle of output cannot extend it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) break;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Stops once more than 1 MiB has come. In one-line mode the result may run past the newline,
    // as whole buffers are appended.
    if (out.size() > (1u << 20) || (oneLine && out.find('\n') != std::string::npos)) break;
  }
  return out;
}

}  // namespace

Desktop::Desktop() {
  char tmpl[] = "/tmp/lexora-desktop-XXXXXX";
  if (!mkdtemp(tmpl)) return;
  folder_ = tmpl;
  int fds[2];
  if (pipe(fds) != 0) return;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to Xvfb
  // Xvfb picks a free display itself and writes its number when ready.
  std::vector<std::string> env = environmentWith("");
  xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-noreset"},
                env, -1, fds[1]);
  // With this copy closed, Xvfb holds the write end, so its early exit ends the read at once
  // instead of after ten seconds.
  close(fds[1]);
  std::string number = readAll(fds[0], 10000, true);
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (xvfb_ <= 0 || number.empty()) {
    stop(xvfb_);
    return;
  }
  display_ = ":" + number;
  windowManager_ = spawn({"openbox", "--config-file", "/dev/null"}, environmentWith(display_), -1);
  // The window manager has taken the screen when it owns its selection.
  for (int i = 0; i < 100; ++i) {
    // run() takes its display from display_, which therefore has to be set before this loop.
    if (run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  stop(windowManager_);
  stop(xvfb_);
  display_.clear();
}

Desktop::~Desktop() {
  stop(windowManager_);
  stop(xvfb_);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!folder_.empty()) stdfs::remove_all(folder_, ec);
}

std::string Desktop::run(const std::string& command) {
  std::vector<std::string> args;
  std::size_t at = 0;
  // Splits at blanks only, with no quoting, so an argument cannot contain one. Two blanks in a row
  // add no empty argument, since end equals at there.
  while (at < command.size()) {
    std::size_t end = command.find(' ', at);
    if (end == std::string::npos) end = command.size();
    if (end > at) args.push_back(command.substr(at, end - at));
    at = end + 1;
  }
  if (args.empty()) return {};
  int fds[2];
  // Both ends close on exec, yet the tool can still write: the duplicate made as its descriptor 1
  // does not inherit that flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = spawn(args, environmentWith(display_), fds[1]);
  // While this process kept a write end open, the read would never see the end of the output and
  // would last its full ten seconds.
  close(fds[1]);
  std::string out = pid > 0 ? readAll(fds[0], 10000) : std::string();
  close(fds[0]);
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Partial output of a failed tool is dropped, so callers can take text as success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  return out;
}

std::string Desktop::findWindow(const std::string& title, int waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Titles with blanks are matched by their first word; the tests use one
  // window each.
  std::string word = title.substr(0, title.find(' '));
  // Tries at least once, even with a wait of 0.
  do {
    std::string out = run("xdotool search --name " + word);
    std::size_t end = out.find('\n');
    // Several windows may match; the first id printed is taken.
    if (end != std::string::npos && end > 0) return out.substr(0, end);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}

bool Desktop::iconified(const std::string& window) {
  // "window state: Iconic" once the window manager has iconified it.
  return run("xprop -id " + window + " WM_STATE").find("Iconic") != std::string::npos;
}

bool Desktop::waitIconified(const std::string& window, bool iconic, int waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  do {
    if (iconified(window) == iconic) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool Desktop::activate(const std::string& window) {
  // windowactivate prints nothing itself; the chained getactivewindow prints an id, which makes
  // the output non-empty on success.
  return !run("xdotool windowactivate --sync " + window + " getactivewindow").empty();
}

// xwininfo gives the client area's place on the root window (xdotool's
// geometry is off by the window manager's frame).
bool Desktop::geometry(const std::string& window, int& left, int& top, int& right, int& bottom) {
  std::string out = run("xwininfo -id " + window);
  auto value = [&](const std::string& name) {
    std::size_t at = out.find(name);
    // atoi skips the blanks after the label and stops at the end of the number. A missing label
    // gives -1, which the check below refuses.
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + name.size());
  };
  int x = value("Absolute upper-left X:"), y = value("Absolute upper-left Y:");
  int w = value("Width:"), h = value("Height:");
  if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
  // The right and bottom edges are exclusive: x 100 with width 480 gives right 580.
  left = x;
  top = y;
  right = x + w;
  bottom = y + h;
  return true;
}

Picture Desktop::capture() {
  std::string path = folder_ + "/desktop.png";
  // Removed first, so that a failed import cannot leave an earlier picture to be loaded as the
  // current one.
  unlink(path.c_str());
  run("import -window root " + path);
  return Picture::load(path);
}

}  // namespace journey
