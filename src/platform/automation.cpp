// The automation socket: clients, line framing, and the commands.
//
// A command that sets input going queues its events and then a marker; it
// is answered once the loop has reached the marker, that is, once the events
// (and whatever they posted before it) have been handled. When an event
// opens a modal loop (a dialog or a popup menu), that nested loop reaches
// the marker, so the answer still comes and the test can drive the dialog.
#include "platform/automation.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "platform/automation_command.h"
#include "platform/bounded_buffer.h"
#include "platform/display.h"
#include "platform/text.h"

namespace platform::automation {
namespace {

// Lines that wait in one client's queue while a command runs, in bytes;
// beyond this the client is not read until the queue shrinks.
constexpr std::size_t kMaxQueuedBytes = 1u << 20;
constexpr int kDragSteps = 8;
constexpr int kDirect = -1;  // the client id of runCommand

struct Line {
  std::string text;
  bool tooLong = false;
};

struct Client {
  int id = 0;
  int fd = -1;
  std::string in;
  std::deque<Line> lines;
  std::size_t queuedBytes = 0;
  bool discarding = false;  // inside an over-long line
  BoundedBuffer out{kMaxPendingOutput};  // answers not yet sent
  bool eof = false;  // the client sends no more; its answers still go out
  bool closed = false;
};

// Set by the marker that ends a command's queued work.
struct Completion {
  bool reached = false;
  std::optional<std::string> answer;  // when a queued step computed one
};

struct Pending {
  bool active = false;
  int client = 0;
  std::shared_ptr<Completion> done;  // wait until reached (when set)
  std::uint64_t deadline = 0;        // wait until then (when set)
  std::function<void()> then;        // the next stage, when both waits are over
};

struct State {
  int listenFd = -1;
  std::string path;
  ino_t inode = 0;
  int sourceId = 0;
  int nextClientId = 1;
  std::vector<Client> clients;
  std::size_t nextTurn = 0;  // round-robin among clients
  Pending pending;
  bool inPoll = false;
  std::string directAnswer;
  std::vector<HtmlProvider> html;
  std::vector<ItemsProvider> items;
  LaunchedProvider launched;
  std::vector<TreeTextProvider> treeText;
  MenuHandler menu;
};

State& state() {
  static State s;
  return s;
}

// ---- Answers -------------------------------------------------------------------

void closeClient(Client& c);

void deliver(int clientId, const std::string& answer) {
  State& s = state();
  if (clientId == kDirect) {
    s.directAnswer += answer;
    return;
  }
  // A client that lets its answers pile up past the bound is dropped.
  for (Client& c : s.clients)
    if (c.id == clientId && !c.closed && !c.out.append(answer)) closeClient(c);
}

// Queues the marker that ends a command; `answer` is what it says unless a
// queued step leaves its own.
std::shared_ptr<Completion> marker() {
  auto c = std::make_shared<Completion>();
  queueCall([c] { c->reached = true; });
  return c;
}

std::string line(std::string_view text) { return std::string(text) + "\n"; }

// ---- Formatting ------------------------------------------------------------------

std::string utf8(std::u16string_view s) { return text::toUtf8(s); }

// One answer line for a text that may hold anything: line breaks become
// blanks, and a leading '.' is doubled so that it cannot end the answer.
std::string stuffedLine(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  if (!s.empty() && s[0] == '.') s.insert(s.begin(), '.');
  return s + "\n";
}

std::u16string treeText(Hwnd h) {
  for (const auto& p : state().treeText)
    if (auto t = p(h)) return *t;
  return getWindowText(h);
}

void treeLines(Hwnd h, int depth, std::string& out) {
  Rect r = getWindowRect(h);
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
  out += std::to_string(static_cast<std::uint32_t>(h)) + " " + getClassName(h) + " id=" +
         std::to_string(getDlgCtrlId(h)) + " rect=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) +
         " visible=" + (isWindowVisible(h) ? "1" : "0") + " enabled=" + (isWindowEnabled(h) ? "1" : "0") +
         " focused=" + (getFocus() == h ? "1" : "0") + " text=" + jsonString(utf8(treeText(h))) + "\n";
  for (Hwnd c : getChildren(h)) treeLines(c, depth + 1, out);
}

// ---- Commands ----------------------------------------------------------------------

// The answer of a command that finishes at once, or nothing when it set
// `pending` going.
using Result = std::optional<std::string>;

Result waitFor(Pending& p, std::shared_ptr<Completion> done) {
  p.done = std::move(done);
  return std::nullopt;
}

Result cmdTap(const Command& c, Pending& p) {
  queuePen(PenAction::Down, {c.numbers[0], c.numbers[1]});
  queuePen(PenAction::Up, {c.numbers[0], c.numbers[1]});
  return waitFor(p, marker());
}

// Down; once the press has been handled, kHoldMs of stillness; then up.
Result cmdHold(const Command& c, Pending& p) {
  Point at{c.numbers[0], c.numbers[1]};
  queuePen(PenAction::Down, at);
  p.done = marker();
  p.then = [at] {
    Pending& q = state().pending;
    q.done = nullptr;
    q.deadline = nowMs() + kHoldMs;
    q.then = [at] {
      Pending& r = state().pending;
      r.deadline = 0;
      r.then = nullptr;
      queuePen(PenAction::Up, at);
      r.done = marker();
    };
  };
  return std::nullopt;
}

Result cmdDrag(const Command& c, Pending& p) {
  const int* v = c.numbers;
  queuePen(PenAction::Down, {v[0], v[1]});
  for (int i = 1; i <= kDragSteps; ++i)
    queuePen(PenAction::Move, {v[0] + (v[2] - v[0]) * i / kDragSteps, v[1] + (v[3] - v[1]) * i / kDragSteps});
  queuePen(PenAction::Up, {v[2], v[3]});
  return waitFor(p, marker());
}

Result cmdCtrlKey(const Command& c, Pending& p) {
  const auto letter = static_cast<unsigned>(c.numbers[0]);
  queueKey(VK_CONTROL, true);
  queueKey(letter, true, static_cast<char16_t>(letter - 'A' + 1));
  queueKey(letter, false);
  queueKey(VK_CONTROL, false);
  return waitFor(p, marker());
}

Result cmdKey(const Command& c, Pending& p) {
  const auto vk = static_cast<unsigned>(c.numbers[0]);
  Hwnd active = getActiveWindow();
  if (vk == VK_ESCAPE && getOwner(active) != kNoWindow) {
    // A dialog or popup is in front: Escape is its close message.
    postMessage(active, WM_CLOSE, 0, 0);
    return waitFor(p, marker());
  }
  queueKey(vk, true, static_cast<char16_t>(c.numbers[1]));
  queueKey(vk, false);
  return waitFor(p, marker());
}

// Everything after "type " is typed, blanks included.
Result cmdType(const Command& c, Pending& p) {
  queueText(text::toUtf16(c.text));
  return waitFor(p, marker());
}

Result cmdSoftkey(const Command& c, Pending& p) {
  if (!display::pressSoftKey(c.text == "left" ? display::SoftKey::Left : display::SoftKey::Right))
    return line("error soft key not available");
  return waitFor(p, marker());
}

Result cmdMenu(const Command& c, Pending& p) {
  const int id = c.numbers[0];
  State& s = state();
  if (s.menu) {
    auto done = std::make_shared<Completion>();
    queueCall([done, id] {
      bool ok = state().menu && state().menu(id);
      if (!done->reached) done->answer = ok ? "ok\n" : "error no such command\n";
    });
    queueCall([done] { done->reached = true; });
    return waitFor(p, done);
  }
  Hwnd owner = display::softKeyOwner();
  if (owner == kNoWindow || !postMessage(owner, WM_COMMAND, makeWParam(static_cast<unsigned>(id), 0), 0))
    return line("error no menu bar");
  return waitFor(p, marker());
}

Result cmdWait(const Command& c, Pending& p) {
  const int ms = c.numbers[0];
  p.deadline = nowMs() + static_cast<unsigned>(ms);
  if (ms == 0) return line("ok");
  return std::nullopt;
}

// Never through anything that is not a plain file (a device, a pipe, a
// link); the name's form was checked by the parser.
Result cmdScreenshot(const Command& c) {
  std::string path(c.text);
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return line("error not a plain file");
  if (!display::isOpen()) return line("error no display");
  if (!display::screenshot(path)) return line("error cannot write " + jsonString(path));
  return line("ok");
}

Result cmdTree() {
  std::string out = "ok\n";
  for (Hwnd t : getTopLevelWindows()) treeLines(t, 0, out);
  return out + ".\n";
}

Result cmdHtml(int id) {
  if (state().html.empty()) return line("error not available");
  for (const auto& p : state().html) {
    auto page = p(id);
    if (!page) continue;
    std::string out = "ok\n";
    std::size_t i = 0;
    while (i < page->size()) {
      std::size_t j = page->find('\n', i);
      if (j == std::string::npos) j = page->size();
      std::string_view l(page->data() + i, j - i);
      if (!l.empty() && l[0] == '.') out += '.';
      out.append(l);
      out += '\n';
      i = j + 1;
    }
    return out + ".\n";
  }
  return line("error no such control");
}

Result cmdItems(int id) {
  if (state().items.empty()) return line("error not available");
  for (const auto& p : state().items) {
    auto items = p(id);
    if (!items) continue;
    std::string out = "ok selected=" + std::to_string(items->selected) + "\n";
    for (const auto& row : items->rows) out += stuffedLine(utf8(row));
    return out + ".\n";
  }
  return line("error no such control");
}

Result cmdLaunched() {
  if (!state().launched) return line("error not available");
  std::string out = "ok\n";
  for (const std::string& l : state().launched()) out += jsonString(l) + "\n";
  return out + ".\n";
}

// Runs one command line; the answer now, or nothing when `p` now runs it.
Result execute(std::string_view text, Pending& p) {
  using Kind = Command::Kind;
  const Command c = parseCommand(text);
  switch (c.kind) {
    case Kind::Error: return c.error;
    case Kind::Tap: return cmdTap(c, p);
    case Kind::Hold: return cmdHold(c, p);
    case Kind::Drag: return cmdDrag(c, p);
    case Kind::Key: return cmdKey(c, p);
    case Kind::CtrlKey: return cmdCtrlKey(c, p);
    case Kind::Type: return cmdType(c, p);
    case Kind::Softkey: return cmdSoftkey(c, p);
    case Kind::Menu: return cmdMenu(c, p);
    case Kind::Wait: return cmdWait(c, p);
    case Kind::Screenshot: return cmdScreenshot(c);
    case Kind::Tree: return cmdTree();
    case Kind::Html: return cmdHtml(c.numbers[0]);
    case Kind::Items: return cmdItems(c.numbers[0]);
    case Kind::Launched: return cmdLaunched();
  }
  return line("error unknown command");
}

// Starts a command for a client: an immediate answer is delivered at once.
void begin(int clientId, const Line& l) {
  State& s = state();
  if (l.tooLong) {
    deliver(clientId, line("error line too long (at most " + std::to_string(kMaxLine) + " bytes)"));
    return;
  }
  Pending p;
  p.client = clientId;
  Result r = execute(l.text, p);
  if (r) {
    deliver(clientId, *r);
    return;
  }
  p.active = true;
  s.pending = std::move(p);
}

// Moves the running command on; returns its deadline while it waits for one.
std::uint64_t advance() {
  Pending& p = state().pending;
  while (p.active) {
    if (p.deadline && nowMs() < p.deadline) return p.deadline;
    if (p.done && !p.done->reached) return 0;
    if (p.then) {
      auto next = std::move(p.then);
      p.then = nullptr;
      p.deadline = 0;
      next();
      continue;
    }
    std::string answer = p.done && p.done->answer ? *p.done->answer : "ok\n";
    int client = p.client;
    p = {};
    deliver(client, answer);
  }
  return 0;
}

// ---- Socket --------------------------------------------------------------------------

void closeClient(Client& c) {
  if (c.fd >= 0) ::close(c.fd);
  c.fd = -1;
  c.closed = true;
}

void acceptClients() {
  State& s = state();
  for (;;) {
    int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (s.clients.size() >= kMaxClients) {
      static const char kBusy[] = "error too many clients\n";
      [[maybe_unused]] ssize_t n = send(fd, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL);
      ::close(fd);
      continue;
    }
    Client c;
    c.id = s.nextClientId++;
    c.fd = fd;
    s.clients.push_back(std::move(c));
  }
}

// Splits what came in into lines, dropping the rest of an over-long one.
void frame(Client& c) {
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = c.in.find('\n', start);
    if (nl == std::string::npos) break;
    if (c.discarding) {
      c.discarding = false;
    } else {
      bool tooLong = nl - start > kMaxLine;
      Line l{tooLong ? std::string() : c.in.substr(start, nl - start), tooLong};
      c.queuedBytes += l.text.size() + 1;  // a blank line counts too
      c.lines.push_back(std::move(l));
    }
    start = nl + 1;
  }
  c.in.erase(0, start);
  if (c.in.size() > kMaxLine) {
    if (!c.discarding) {
      c.lines.push_back({{}, true});
      c.queuedBytes += 1;
    }
    c.discarding = true;
    c.in.clear();
  }
}

void readClient(Client& c) {
  char buf[4096];
  while (c.queuedBytes < kMaxQueuedBytes) {
    ssize_t n = recv(c.fd, buf, sizeof buf, 0);
    if (n > 0) {
      c.in.append(buf, static_cast<std::size_t>(n));
      frame(c);
      continue;
    }
    if (n == 0) c.eof = true;
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) closeClient(c);
    return;
  }
}

void writeClient(Client& c) {
  while (!c.out.empty() && !c.closed) {
    ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    if (n > 0) {
      c.out.consume(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    closeClient(c);
  }
}

// The next line of the next client that has one, in turn.
bool takeLine(int& clientId, Line& l) {
  State& s = state();
  for (std::size_t i = 0; i < s.clients.size(); ++i) {
    Client& c = s.clients[(s.nextTurn + i) % s.clients.size()];
    if (c.closed || c.lines.empty()) continue;
    l = std::move(c.lines.front());
    c.lines.pop_front();
    c.queuedBytes -= std::min(c.queuedBytes, l.text.size() + 1);
    clientId = c.id;
    s.nextTurn = (s.nextTurn + i + 1) % s.clients.size();
    return true;
  }
  return false;
}

// The loop's turn: new clients, input, the running command, a new command
// when the loop is idle and none runs, then output.
std::uint64_t poll(bool idle) {
  State& s = state();
  if (s.inPoll || s.listenFd < 0) return 0;
  s.inPoll = true;
  acceptClients();
  for (Client& c : s.clients)
    if (!c.closed && !c.eof) readClient(c);
  std::uint64_t next = advance();
  if (!s.pending.active && idle) {
    int id = 0;
    Line l;
    if (takeLine(id, l)) {
      begin(id, l);
      next = advance();
    }
  }
  for (Client& c : s.clients) {
    writeClient(c);
    bool busy = s.pending.active && s.pending.client == c.id;
    if (c.eof && c.lines.empty() && c.out.empty() && !busy) closeClient(c);
  }
  s.clients.erase(std::remove_if(s.clients.begin(), s.clients.end(), [](const Client& c) { return c.closed; }),
                  s.clients.end());
  // A line waiting behind a finished command needs another turn soon.
  bool more = !s.pending.active && std::any_of(s.clients.begin(), s.clients.end(),
                                                [](const Client& c) { return !c.lines.empty(); });
  s.inPoll = false;
  if (more) wakeLoop();
  return next;
}

std::vector<WaitFd> waitFds() {
  State& s = state();
  std::vector<WaitFd> fds;
  if (s.listenFd >= 0) fds.push_back({s.listenFd, POLLIN});
  for (const Client& c : s.clients) {
    if (c.closed) continue;
    short ev = !c.eof && c.queuedBytes < kMaxQueuedBytes ? POLLIN : 0;
    if (!c.out.empty()) ev |= POLLOUT;
    fds.push_back({c.fd, ev});
  }
  return fds;
}

}  // namespace

bool start(const std::string& path) {
  stop();
  State& s = state();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    std::fprintf(stderr, "automation: socket path too long or empty\n");
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      std::fprintf(stderr, "automation: %s exists and is not a socket\n", path.c_str());
      return false;
    }
    unlink(path.c_str());
  }
  path.copy(addr.sun_path, path.size());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd, 4) != 0) {
    std::fprintf(stderr, "automation: cannot listen on %s\n", path.c_str());
    if (fd >= 0) ::close(fd);
    return false;
  }
  s.listenFd = fd;
  s.path = path;
  s.inode = lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  s.sourceId = addEventSource({waitFds, poll, true});
  return true;
}

bool startFromEnvironment() {
  const char* path = std::getenv("LEXORA_AUTOMATION");
  return path && *path && start(path);
}

void stop() {
  State& s = state();
  if (s.sourceId) removeEventSource(s.sourceId);
  for (Client& c : s.clients) closeClient(c);
  s.clients.clear();
  if (s.listenFd >= 0) {
    ::close(s.listenFd);
    struct stat st {};
    if (lstat(s.path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == s.inode) unlink(s.path.c_str());
  }
  s.listenFd = -1;
  s.sourceId = 0;
  s.path.clear();
  s.pending = {};
}

bool running() { return state().listenFd >= 0; }

void addHtmlProvider(HtmlProvider p) { state().html.push_back(std::move(p)); }
void addItemsProvider(ItemsProvider p) { state().items.push_back(std::move(p)); }
void setLaunchedProvider(LaunchedProvider p) { state().launched = std::move(p); }
void addTreeTextProvider(TreeTextProvider p) { state().treeText.push_back(std::move(p)); }
void setMenuHandler(MenuHandler h) { state().menu = std::move(h); }

void clearProviders() {
  State& s = state();
  s.html.clear();
  s.items.clear();
  s.launched = nullptr;
  s.treeText.clear();
  s.menu = nullptr;
}

std::string runCommand(std::string_view text) {
  State& s = state();
  s.directAnswer.clear();
  Pending saved = std::move(s.pending);
  s.pending = {};
  begin(kDirect, {std::string(text), text.size() > kMaxLine});
  while (s.pending.active) {
    pumpPending();
    std::uint64_t deadline = advance();
    if (deadline) pumpFor(static_cast<unsigned>(deadline - std::min(deadline, nowMs())));
  }
  s.pending = std::move(saved);
  return s.directAnswer;
}

std::string jsonString(std::string_view s) {
  std::string out = "\"";
  for (unsigned char ch : s) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (ch < 0x20 || ch == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", ch);
          out += buf;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  return out + "\"";
}

}  // namespace platform::automation
