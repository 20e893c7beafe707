#include "platform/process.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace platform::process {

namespace {

constexpr const char* kExitFdVariable = "LEXORA_EXIT_FD";
// The exit pipe carries one decimal number and a newline.
constexpr std::size_t kExitTextLimit = 32;

int exitPipe = -1;  // the child's side, taken at process start

int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Parses the exit pipe's text: an optional '-', decimal digits, a newline.
// A negative number is taken modulo 2^32, as the handset's DWORD holds it.
bool parseExitText(const char* text, std::size_t size, std::uint32_t& code) {
  std::size_t i = 0;
  bool negative = size > 0 && text[0] == '-';
  if (negative) ++i;
  std::uint64_t v = 0;
  std::size_t digits = 0;
  while (i < size && text[i] >= '0' && text[i] <= '9' && digits < 11) {
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || i >= size || text[i] != '\n') return false;
  if (v > (negative ? 0x80000000ull : 0xFFFFFFFFull)) return false;
  code = static_cast<std::uint32_t>(negative ? (0u - static_cast<std::uint32_t>(v)) : v);
  return true;
}

// The child's environment: ours, with the given variables set or replaced.
std::vector<std::string> childEnvironment(const Options& options, int exitFd) {
  std::vector<std::pair<std::string, std::string>> set = options.environment;
  set.emplace_back(kExitFdVariable, std::to_string(exitFd));
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    for (auto& [k, v] : set)
      if (entry.size() > k.size() && entry.substr(0, k.size()) == k && entry[k.size()] == '=') replaced = true;
    if (!replaced) env.emplace_back(entry);
  }
  for (auto& [k, v] : set) env.push_back(k + "=" + v);
  return env;
}

// For kernels without pidfd: checks the child every 5 ms until it has ended
// or the time is up. False on time-out (status 0) or error (status -1).
bool waitWithoutPidfd(pid_t pid, int timeoutMs, int& status) {
  for (long waited = 0;; waited += 5) {
    pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return true;
    if (got < 0 && errno != EINTR) {
      status = -1;
      return false;
    }
    if (timeoutMs >= 0 && waited >= timeoutMs) {
      status = 0;
      return false;
    }
    timespec pause{0, 5'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

// Walks the command line once, keeping the quote state and the run of
// backslashes seen, exactly as the handset's command-line splitter does.
std::vector<std::string> splitCommandLine(std::string_view s) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size()) {
      char c = s[i];
      if (c == '\\') {
        std::size_t n = 0;
        while (i < s.size() && s[i] == '\\') { ++n; ++i; }
        if (i < s.size() && s[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) { arg += '"'; ++i; }
        } else {
          arg.append(n, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      if (!quoted && (c == ' ' || c == '\t')) break;
      arg += c;
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

Process::Process(Process&& o) noexcept { *this = std::move(o); }

Process& Process::operator=(Process&& o) noexcept {
  if (this != &o) {
    close();
    pid_ = o.pid_;
    pidFd_ = o.pidFd_;
    exitPipe_ = o.exitPipe_;
    reaped_ = o.reaped_;
    exitCode_ = o.exitCode_;
    o.pid_ = -1;
    o.pidFd_ = -1;
    o.exitPipe_ = -1;
  }
  return *this;
}

Process::~Process() { close(); }

void Process::close() {
  if (pidFd_ >= 0) ::close(pidFd_);
  if (exitPipe_ >= 0) ::close(exitPipe_);
  pidFd_ = -1;
  exitPipe_ = -1;
  pid_ = -1;
}

// Forks and executes the program directly (no shell). Everything the child
// needs is prepared before the fork, so the child only calls functions that
// are safe there. A close-on-exec status pipe tells the parent whether the
// exec worked: it reads EOF on success, the errno otherwise.
bool start(const std::string& program, std::string_view commandLine, Process& child, const Options& options) {
  child.close();
  child.reaped_ = false;
  int exitFds[2];
  int statusFds[2];
  if (::pipe2(exitFds, O_CLOEXEC) != 0) return false;
  if (::pipe2(statusFds, O_CLOEXEC) != 0) {
    ::close(exitFds[0]);
    ::close(exitFds[1]);
    return false;
  }
  std::vector<std::string> args = splitCommandLine(commandLine);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = childEnvironment(options, exitFds[1]);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    // Child: keep only the exit pipe's write end across exec.
    ::fcntl(exitFds[1], F_SETFD, 0);
    ::execve(program.c_str(), argv.data(), envp.data());
    int err = errno;
    ssize_t ignored = ::write(statusFds[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(exitFds[1]);
  ::close(statusFds[1]);
  if (pid < 0) {
    ::close(exitFds[0]);
    ::close(statusFds[0]);
    return false;
  }
  int err = 0;
  ssize_t n;
  do n = ::read(statusFds[0], &err, sizeof err); while (n < 0 && errno == EINTR);
  ::close(statusFds[0]);
  if (n > 0) {
    ::close(exitFds[0]);
    ::waitpid(pid, nullptr, 0);
    return false;
  }
  child.pid_ = pid;
  child.pidFd_ = pidfdOpen(pid);
  child.exitPipe_ = exitFds[0];
  ::fcntl(child.exitPipe_, F_SETFL, O_NONBLOCK);
  return true;
}

// Waits on the child's pidfd (no polling loop), then reaps it and reads
// what it wrote into the exit pipe.
WaitResult wait(Process& child, int timeoutMs, std::uint32_t& exitCode) {
  if (child.reaped_) {
    exitCode = child.exitCode_;
    return WaitResult::Exited;
  }
  if (!child.valid()) return WaitResult::Failed;
  int status = 0;
  if (child.pidFd_ >= 0) {
    pollfd p{child.pidFd_, POLLIN, 0};
    int r;
    do r = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs); while (r < 0 && errno == EINTR);
    if (r < 0) return WaitResult::Failed;
    if (r == 0) return WaitResult::TimedOut;
    pid_t got;
    do got = ::waitpid(child.pid_, &status, 0); while (got < 0 && errno == EINTR);
    if (got != child.pid_) return WaitResult::Failed;
  } else if (!waitWithoutPidfd(child.pid_, timeoutMs, status)) {
    return status < 0 ? WaitResult::Failed : WaitResult::TimedOut;
  }

  std::uint32_t code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                       : WIFSIGNALED(status) ? 128u + static_cast<std::uint32_t>(WTERMSIG(status))
                                             : 255u;
  char text[kExitTextLimit];
  ssize_t n;
  do n = ::read(child.exitPipe_, text, sizeof text); while (n < 0 && errno == EINTR);
  std::uint32_t piped = 0;
  if (n > 0 && parseExitText(text, static_cast<std::size_t>(n), piped)) code = piped;
  child.reaped_ = true;
  child.exitCode_ = code;
  exitCode = code;
  return WaitResult::Exited;
}

bool terminate(Process& child) {
  if (child.reaped_) return true;
  if (!child.valid()) return false;
  ::kill(child.pid_, SIGKILL);
  std::uint32_t code = 0;
  return wait(child, -1, code) == WaitResult::Exited;
}

void takeExitPipe() {
  const char* v = std::getenv(kExitFdVariable);
  if (v && *v) {
    char* end = nullptr;
    long fd = std::strtol(v, &end, 10);
    if (end && *end == '\0' && fd > 2 && fd < 65536 && ::fcntl(static_cast<int>(fd), F_GETFD) != -1) {
      exitPipe = static_cast<int>(fd);
      ::fcntl(exitPipe, F_SETFD, FD_CLOEXEC);
    }
  }
  ::unsetenv(kExitFdVariable);
}

int reportExit(std::uint32_t code) {
  if (exitPipe >= 0) {
    std::string text = std::to_string(code) + "\n";
    ssize_t ignored = ::write(exitPipe, text.data(), text.size());
    (void)ignored;
    ::close(exitPipe);
    exitPipe = -1;
  }
  return static_cast<int>(code & 0xFF);
}

}  // namespace platform::process
