// The automation command grammar: words, numbers, key names, and the
// usage errors of every command.
#include "platform/automation_command.h"

#include <cctype>
#include <vector>

#include "platform/automation.h"
#include "platform/window.h"

namespace platform::automation {
namespace {

constexpr std::size_t kEchoLimit = 40;  // bytes of a bad word repeated in an error

// Splits at spaces only, so a tab stays inside a word. Runs of blanks give no empty words, and the
// views point into `s`, which has to outlive them.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// A decimal integer of at most nine digits, optionally negative.
bool parseInt(std::string_view s, int& out) {
  bool neg = !s.empty() && s[0] == '-';
  if (neg) s.remove_prefix(1);
  // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow; a
  // lone "-" is empty by now and fails too.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  out = neg ? -v : v;
  return true;
}

// Exactly `count` integers after the command word.
bool parseInts(const std::vector<std::string_view>& w, std::size_t count, int* out) {
  // The command word counts as one, so "tap 3 4" has three words for a count of 2; extra words
  // fail like missing ones.
  if (w.size() != count + 1) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!parseInt(w[i + 1], out[i])) return false;
  return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// `typed` is the character that goes with the key, or 0 for a key such as Up that has none.
struct NamedKey {
  const char* name;
  unsigned vk;
  char16_t typed;
};
constexpr NamedKey kNamedKeys[] = {
    {"Return", VK_RETURN, u'\r'}, {"BackSpace", VK_BACK, 8}, {"Delete", VK_DELETE, 0},
    {"Escape", VK_ESCAPE, 0x1B},  {"Tab", VK_TAB, u'\t'},    {"Up", VK_UP, 0},
    {"Down", VK_DOWN, 0},         {"Left", VK_LEFT, 0},      {"Right", VK_RIGHT, 0},
    {"Home", VK_HOME, 0},         {"End", VK_END, 0},
};

Command error(std::string text) {
  Command c;
  c.error = "error " + std::move(text) + "\n";
  return c;
}

Command of(Command::Kind kind, std::string_view text = {}) {
  Command c;
  c.kind = kind;
  c.text = text;
  return c;
}

// A command of `count` integer arguments, or its usage error.
Command numbers(Command::Kind kind, const std::vector<std::string_view>& w, std::size_t count, const char* usage) {
  Command c = of(kind);
  // parseInts may have stored some numbers before it fails, so the half-filled command is dropped
  // for a fresh error.
  if (!parseInts(w, count, c.numbers)) return error(std::string("usage: ") + usage);
  return c;
}

Command key(const std::vector<std::string_view>& w) {
  if (w.size() != 2) return error("usage: key NAME");
  std::string_view name = w[1];
  // Five characters of "ctrl+" and one letter make six, so "Ctrl+c" passes and gives 'C' (67),
  // while "ctrl+1" goes on to the table and ends as an unknown key.
  if (name.size() == 6 && equalsNoCase(name.substr(0, 5), "ctrl+") && std::isalpha(static_cast<unsigned char>(name[5]))) {
    Command c = of(Command::Kind::CtrlKey, name);
    c.numbers[0] = std::toupper(static_cast<unsigned char>(name[5]));
    return c;
  }
  for (const NamedKey& k : kNamedKeys)
    if (equalsNoCase(name, k.name)) {
      Command c = of(Command::Kind::Key, name);
      c.numbers[0] = static_cast<int>(k.vk);
      c.numbers[1] = k.typed;
      return c;
    }
  return error("unknown key " + std::string(name.substr(0, kEchoLimit)));
}

Command menu(const std::vector<std::string_view>& w) {
  Command c = of(Command::Kind::Menu);
  // parseInt has to run before the range tests, which read the number it stores.
  if (w.size() != 2 || !parseInt(w[1], c.numbers[0]) || c.numbers[0] < 0 || c.numbers[0] > 0xFFFF)
    return error("usage: menu COMMAND-ID");
  return c;
}

Command wait(const std::vector<std::string_view>& w) {
  Command c = of(Command::Kind::Wait);
  if (w.size() != 2 || !parseInt(w[1], c.numbers[0]) || c.numbers[0] < 0 ||
      c.numbers[0] > static_cast<int>(kMaxWaitMs))
    return error("usage: wait MS (0.." + std::to_string(kMaxWaitMs) + ")");
  return c;
}

// Screenshots go only to a file whose name ends with .png.
Command screenshot(std::string_view path) {
  if (path.empty()) return error("usage: screenshot FILE");
  // The length test comes first because substr would throw on a path shorter than four; five is
  // one character before ".png", so ".png" alone is refused.
  if (path.size() < 5 || !equalsNoCase(path.substr(path.size() - 4), ".png"))
    return error("screenshot file must end with .png");
  return of(Command::Kind::Screenshot, path);
}

}  // namespace

Command parseCommand(std::string_view text) {
  using Kind = Command::Kind;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  auto w = words(text);
  if (w.empty()) return error("empty command");
  std::string_view cmd = w[0];
  // What follows the command word and one blank, kept exactly.
  std::size_t after = static_cast<std::size_t>(cmd.data() - text.data()) + cmd.size();
  // The offset counts blanks ahead of the command: in "  type  a" it is 2 + 4 = 6, and the text
  // from 7 on is " a", its second blank kept. With nothing after the word, `rest` is empty.
  std::string_view rest = after < text.size() ? text.substr(after + 1) : std::string_view();
  if (cmd == "tap") return numbers(Kind::Tap, w, 2, "tap X Y");
  if (cmd == "hold") return numbers(Kind::Hold, w, 2, "hold X Y");
  if (cmd == "drag") return numbers(Kind::Drag, w, 4, "drag X1 Y1 X2 Y2");
  if (cmd == "key") return key(w);
  if (cmd == "type") return of(Kind::Type, rest);
  if (cmd == "softkey") {
    if (w.size() != 2 || (w[1] != "left" && w[1] != "right")) return error("usage: softkey left|right");
    return of(Kind::Softkey, w[1]);
  }
  if (cmd == "menu") return menu(w);
  if (cmd == "wait") return wait(w);
  // Takes `rest`, not the words, so a file name may hold blanks; a blank after ".png" fails the
  // extension test.
  if (cmd == "screenshot") return screenshot(rest);
  // With an extra word this does not match, so "tree x" ends at the unknown command error below,
  // not at a usage error.
  if (cmd == "tree" && w.size() == 1) return of(Kind::Tree);
  if (cmd == "html") return numbers(Kind::Html, w, 1, "html CONTROL-ID");
  if (cmd == "items") return numbers(Kind::Items, w, 1, "items CONTROL-ID");
  if (cmd == "launched" && w.size() == 1) return of(Kind::Launched);
  return error("unknown command " + jsonString(cmd.substr(0, kEchoLimit)));
}

}  // namespace platform::automation
