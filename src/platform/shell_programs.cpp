// Special folders, shortcuts and the two handset programs the program hands
// work to: the browser ("iexplore.exe") and the message editor ("tmail.exe").
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/automation.h"
#include "platform/device.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/shell_internal.h"
#include "platform/text.h"

namespace platform::shell {
namespace {

struct Programs {
  std::vector<Launch> launches;
  std::optional<std::string> browser;  // unset: look for xdg-open at the first use
  std::deque<process::Process> children;  // browsers started, reaped once they end
};

Programs& programs() {
  static Programs p;
  return p;
}

constexpr std::size_t kMaxChildren = 16;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The file name of a program path given either way round.
std::string baseName(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/");
  return lower(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

void record(std::string program, std::string commandLine, bool accepted) {
  auto& l = programs().launches;
  if (l.size() >= kMaxLaunchRecords) l.erase(l.begin());
  l.push_back({std::move(program), std::move(commandLine), accepted});
}

// The first executable xdg-open in PATH's absolute folders.
std::string findXdgOpen() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty() || dir[0] != '/') continue;
    std::string candidate = std::string(dir) + "/xdg-open";
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

// One argument quoted so that the handset's splitting gives it back as is.
std::string quoteArgument(std::string_view arg) {
  std::string out = "\"";
  std::size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out.push_back(c);
  }
  out.append(slashes * 2, '\\');
  return out + "\"";
}

void reapChildren() {
  auto& kids = programs().children;
  for (auto it = kids.begin(); it != kids.end();) {
    std::uint32_t code = 0;
    if (process::wait(*it, 0, code) == process::WaitResult::TimedOut) ++it;
    else it = kids.erase(it);
  }
}

bool isWebAddress(std::string_view address) {
  std::string head = lower(std::string(address.substr(0, 8)));
  if (!(head.starts_with("http://") || head.starts_with("https://"))) return false;
  return std::none_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The browser: the first argument must be an http or https address; it is
// handed to the desktop's browser program as its only argument.
bool openBrowser(const std::string& commandLine) {
  std::vector<std::string> args = process::splitCommandLine(commandLine);
  if (args.empty() || !isWebAddress(args[0])) return false;
  Programs& p = programs();
  if (!p.browser) p.browser = findXdgOpen();
  if (p.browser->empty()) return true;
  reapChildren();
  if (p.children.size() >= kMaxChildren) return true;  // enough browsers starting already
  process::Process child;
  if (!process::start(*p.browser, quoteArgument(args[0]), child)) return true;
  p.children.push_back(std::move(child));
  return true;
}

// The next free outbox/NNNN.txt, or empty when all are taken.
std::string nextOutboxFile(const std::string& outbox) {
  int highest = 0;
  for (const std::string& name : fs::list(outbox)) {
    int n = 0;
    if (name.size() == 8 && name.ends_with(".txt") && std::sscanf(name.c_str(), "%4d", &n) == 1) highest = std::max(highest, n);
  }
  if (highest >= kMaxOutboxMessages) return {};
  char name[16];
  std::snprintf(name, sizeof name, "%04d.txt", highest + 1);
  return outbox + "/" + name;
}

// The message editor: "-to" names the recipient, "-body" the text; the
// message goes to the outbox as "To: RECIPIENT", an empty line, the body.
bool writeMessage(const std::string& commandLine) {
  std::vector<std::string> args = process::splitCommandLine(commandLine);
  std::string to, body;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    std::string option = lower(args[i]);
    if (option == "-to") to = args[++i];
    else if (option == "-body") body = args[++i];
    else if (option == "-service" || option == "-subject") ++i;
  }
  std::string outbox = device::deviceFolder() + "/outbox";
  if (!fs::makeDirectories(outbox)) return false;
  std::string file = nextOutboxFile(outbox);
  return !file.empty() && fs::writeFile(file, "To: " + to + "\n\n" + body);
}

}  // namespace

std::string specialFolderPath(Folder folder) {
  const char* tail = nullptr;
  switch (folder) {
    case Folder::Programs: tail = "/Windows/Start Menu/Programs"; break;
    case Folder::StartMenu: tail = "/Windows/Start Menu"; break;
    case Folder::Personal: tail = "/My Documents"; break;
    case Folder::Windows: tail = "/Windows"; break;
    case Folder::ProgramFiles: tail = "/Program Files"; break;
  }
  if (tail == nullptr) return {};
  std::string path = device::deviceFolder() + tail;
  fs::makeDirectories(path);
  return path;
}

bool createShortcut(std::string_view shortcutPath, std::u16string_view target) {
  if (!lower(std::string(shortcutPath)).ends_with(".lnk") || target.empty() || target.size() > kMaxCommandLine) return false;
  return fs::writeFile(shortcutPath, std::to_string(target.size()) + "#" + text::toUtf8(target));
}

std::optional<std::u16string> readShortcut(std::string_view shortcutPath) {
  std::optional<std::string> content = fs::readFile(shortcutPath, 4 * kMaxCommandLine);
  if (!content) return std::nullopt;
  std::size_t hash = content->find('#');
  if (hash == 0 || hash == std::string::npos || hash > 5) return std::nullopt;
  for (std::size_t i = 0; i < hash; ++i)
    if (!std::isdigit(static_cast<unsigned char>((*content)[i]))) return std::nullopt;
  std::string target = content->substr(hash + 1);
  while (!target.empty() && (target.back() == '\n' || target.back() == '\r')) target.pop_back();
  return text::toUtf16(target);
}

// Knows the two handset programs; anything else is refused. Each call is
// recorded with what it was given.
bool launch(std::u16string_view program, std::u16string_view commandLine) {
  std::string name = text::toUtf8(program);
  std::string line = text::toUtf8(commandLine.substr(0, std::min(commandLine.size(), kMaxCommandLine)));
  bool accepted = false;
  if (commandLine.size() <= kMaxCommandLine) {
    std::string base = baseName(name);
    if (base == "iexplore.exe") accepted = openBrowser(line);
    else if (base == "tmail.exe") accepted = writeMessage(line);
  }
  record(name, line, accepted);
  return accepted;
}

bool waitForBrowsers(int timeoutMs) {
  auto& kids = programs().children;
  for (auto it = kids.begin(); it != kids.end();) {
    std::uint32_t code = 0;
    if (process::wait(*it, timeoutMs, code) == process::WaitResult::TimedOut) return false;
    it = kids.erase(it);
  }
  return true;
}

const std::vector<Launch>& launches() { return programs().launches; }

void setBrowserProgram(std::string path) { programs().browser = std::move(path); }

void attachAutomation() {
  automation::setLaunchedProvider([] {
    std::vector<std::string> out;
    for (const Launch& l : programs().launches) out.push_back(l.program + " " + l.commandLine);
    return out;
  });
}

void resetPrograms() {
  programs().launches.clear();
  programs().browser.reset();
}

}  // namespace platform::shell
