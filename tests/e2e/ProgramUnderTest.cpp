/*
 * Installs the program into a temporary device folder, runs it as a separate process and controls
 * it through the automation socket in that folder. An install method has to run before start,
 * since start executes a binary from the program folder. start forks, keeps the process id in pid_
 * and connects client_, through which command and tree then work. wait and terminate collect the
 * exit status, and the destructor kills a program still running before it removes the folder.
 */
#include "e2e/ProgramUnderTest.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace e2e {
namespace {

namespace stdfs = std::filesystem;

// Undoes JSON string escapes and yields UTF-8. A backslash before a character without a case of
// its own, such as a quote or another backslash, gives that character; a lone one at the end is
// kept.
std::string unescapeJson(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u': {
        if (i + 4 >= s.size()) break;  // a cut escape is dropped
        unsigned cp = std::stoul(s.substr(i + 1, 4), nullptr, 16);
        i += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 6 < s.size() && s[i + 1] == '\\' && s[i + 2] == 'u') {
          unsigned lo = std::stoul(s.substr(i + 3, 4), nullptr, 16);
          // Joins a surrogate pair into one code point: D83D followed by DE00 gives 0x10000 +
          // (0x3D << 10) + 0x200 = 0x1F600, written below as the bytes F0 9F 98 80.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          i += 6;
        }
        if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else if (cp < 0x800) {
          out += static_cast<char>(0xC0 | (cp >> 6));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
          out += static_cast<char>(0xE0 | (cp >> 12));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          out += static_cast<char>(0xF0 | (cp >> 18));
          out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        break;
      }
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace

// The pattern must fit the whole line, otherwise out is left untouched. Quotes inside the text do
// no harm, since the greedy last group runs up to the final quote.
bool parseWindowLine(const std::string& line, WindowLine& out) {
  static const std::regex form(
      R"re(^( *)(\S+) (\S+) id=(-?\d+) rect=(-?\d+),(-?\d+),(-?\d+),(-?\d+) visible=([01]) enabled=([01]) focused=([01]) text="(.*)"$)re");
  std::smatch m;
  if (!std::regex_match(line, m, form)) return false;
  // Two leading spaces make one level, so four give depth 2.
  out.depth = static_cast<int>(m[1].length() / 2);
  out.handle = m[2];
  out.className = m[3];
  out.id = std::stoi(m[4]);
  out.left = std::stoi(m[5]);
  out.top = std::stoi(m[6]);
  out.right = std::stoi(m[7]);
  out.bottom = std::stoi(m[8]);
  out.visible = m[9] == "1";
  out.enabled = m[10] == "1";
  out.focused = m[11] == "1";
  out.text = unescapeJson(m[12]);
  return true;
}

ProgramUnderTest::ProgramUnderTest(const std::string& deviceIni) {
  char tmpl[] = "/tmp/lexora-e2e-XXXXXX";
  device_ = mkdtemp(tmpl);
  socketPath_ = device_ + "/automation.sock";
  stdfs::create_directories(programFolder());
  std::ofstream(device_ + "/device.ini") << deviceIni;
}

ProgramUnderTest::~ProgramUnderTest() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  stdfs::remove_all(device_, ec);
}

bool ProgramUnderTest::install() {
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execlp("cmake", "cmake", "--install", LEXORA_BINARY_DIR, "--prefix", programFolder().c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ProgramUnderTest::installPackage() {
  const std::string installer = std::string(LEXORA_BINARY_DIR) + "/tools/installer/lexora-installer";
  const std::string package = std::string(LEXORA_BINARY_DIR) + "/package";
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    setenv("LEXORA_DEVICE", device_.c_str(), 1);
    setenv("LEXORA_HEADLESS", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("LEXORA_AUTOMATION");
    execl(installer.c_str(), installer.c_str(), "install", package.c_str(), "--accept-terms",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// In a freshly forked child: the environment the program runs in, then the
// program itself.
[[noreturn]] void execProgram(const std::string& path, const std::string& device, const std::string& socketPath,
                              const ProgramUnderTest::StartOptions& options) {
  setenv("LEXORA_DEVICE", device.c_str(), 1);
  // launchAgain passes an empty path, so that its process does not use the socket path of the
  // first one.
  if (socketPath.empty()) unsetenv("LEXORA_AUTOMATION");
  else setenv("LEXORA_AUTOMATION", socketPath.c_str(), 1);
  if (options.headless) {
    setenv("LEXORA_HEADLESS", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  } else {
    unsetenv("LEXORA_HEADLESS");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", options.display.c_str(), 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // putenv keeps the pointer it is given, hence the copies, which last until exec replaces the
  // process. Coming last, these entries override the settings above.
  for (const std::string& entry : options.environment) putenv(strdup(entry.c_str()));
  execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

bool ProgramUnderTest::start(const std::string& binary) { return start(binary, StartOptions{}); }

bool ProgramUnderTest::start(const std::string& binary, const StartOptions& options) {
  std::string path = programFolder() + binary;
  pid_ = fork();
  if (pid_ == 0) execProgram(path, device_, socketPath_, options);
  // Success means that the socket accepted a connection, not just that the fork worked. Passing
  // the pid lets connect give up before the 15 s are over when the program ends early.
  return pid_ > 0 && client_.connect(socketPath_, 15000, pid_);
}

// Runs another process on the same device folder and returns its exit code. One that ends by a
// signal or outlasts waitMs gives -1, the latter after being killed and reaped; pid_ stays with
// the program made by start.
int ProgramUnderTest::launchAgain(const std::string& binary, const StartOptions& options, int waitMs) {
  std::string path = programFolder() + binary;
  pid_t second = fork();
  if (second == 0) execProgram(path, device_, "", options);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(second, &status, WNOHANG) == second) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(second, SIGKILL);
  waitpid(second, nullptr, 0);
  return -1;
}

std::vector<std::string> ProgramUnderTest::command(const std::string& line, int timeoutMs) {
  return client_.command(line, timeoutMs);
}

std::vector<WindowLine> ProgramUnderTest::tree() {
  std::vector<WindowLine> windows;
  auto answer = command("tree");
  // Element 0 is the status line, so a failed command, which has no further lines, yields an empty
  // list.
  for (std::size_t i = 1; i < answer.size(); ++i) {
    WindowLine w;
    if (parseWindowLine(answer[i], w)) windows.push_back(w);
  }
  return windows;
}

int ProgramUnderTest::wait(int waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once reaped, the number may be given to another process, so it is forgotten here and the
      // destructor sends no signal to it.
      pid_ = -1;
      // A death by signal is reported the way shells do: SIGTERM, which is 15, gives 143.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

int ProgramUnderTest::terminate(int waitMs) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  return wait(waitMs);
}

}  // namespace e2e
