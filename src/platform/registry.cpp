#include "platform/registry.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/fs.h"
#include "platform/ini_lines.h"
#include "platform/text.h"

namespace platform::registry {

namespace {

// One key: values and sub-keys in creation order, each also indexed by its
// lower-cased name, so that finding one costs the same however many there
// are (a registry.ini of many thousand keys is read in linear time).
struct Node {
  std::u16string name;
  bool isVolatile = false;
  std::vector<std::pair<std::u16string, Value>> values;
  std::vector<std::unique_ptr<Node>> children;
  std::unordered_map<std::u16string, std::size_t> valueAt;  // lower-cased name -> index in values
  std::unordered_map<std::u16string, Node*> childNamed;     // lower-cased name -> child

  Node* child(std::u16string_view n) {
    auto it = childNamed.find(text::asciiLower(n));
    return it == childNamed.end() ? nullptr : it->second;
  }
  Value* value(std::u16string_view n) {
    auto it = valueAt.find(text::asciiLower(n));
    return it == valueAt.end() ? nullptr : &values[it->second].second;
  }
  Node* addChild(std::u16string_view n) {
    children.push_back(std::make_unique<Node>());
    Node* c = children.back().get();
    c->name = n;
    childNamed.emplace(text::asciiLower(n), c);
    return c;
  }
  void setValue(std::u16string_view n, Value v) {
    auto [it, added] = valueAt.emplace(text::asciiLower(n), values.size());
    if (added) values.emplace_back(std::u16string(n), std::move(v));
    else values[it->second].second = std::move(v);
  }
  // Removes the value; the later ones move up one place. False when absent.
  bool eraseValue(std::u16string_view n) {
    auto it = valueAt.find(text::asciiLower(n));
    if (it == valueAt.end()) return false;
    std::size_t at = it->second;
    valueAt.erase(it);
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [key, index] : valueAt)
      if (index > at) --index;
    return true;
  }
  // Removes the sub-key with everything below it; the removed key itself
  // (null when absent) is handed back.
  std::unique_ptr<Node> eraseChild(std::u16string_view n) {
    auto it = childNamed.find(text::asciiLower(n));
    if (it == childNamed.end()) return nullptr;
    Node* c = it->second;
    childNamed.erase(it);
    auto pos = std::find_if(children.begin(), children.end(), [c](const auto& p) { return p.get() == c; });
    std::unique_ptr<Node> removed = std::move(*pos);
    children.erase(pos);
    return removed;
  }
  void clear() {
    values.clear();
    children.clear();
    valueAt.clear();
    childNamed.clear();
  }
};

// Largest registry.ini we read; the handset's registry is small.
constexpr std::size_t kFileLimit = 8u << 20;

struct Tree {
  std::mutex mutex;
  Node roots[2];
  std::string path;  // empty: not persisted
};

Tree& tree() {
  static Tree t;
  return t;
}

Node& rootNode(Tree& t, Root r) { return t.roots[r == Root::LocalMachine ? 0 : 1]; }

const char* rootName(Root r) {
  return r == Root::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::vector<std::u16string> splitPath(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The node at `parts`, or null. Caller holds the mutex.
Node* find(Tree& t, Root r, const std::vector<std::u16string>& parts) {
  Node* n = &rootNode(t, r);
  for (auto& p : parts) {
    n = n->child(p);
    if (!n) return nullptr;
  }
  return n;
}

void clearTree(Tree& t) {
  for (auto& r : t.roots) r.clear();
}

// --- registry.ini text ---------------------------------------------------

std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// A value name is written bare when reading it back bare gives it again:
// the line reader trims blanks and tabs at both ends, so a name with one
// there is quoted.
std::string formatName(const std::string& name) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  bool bare = !name.empty() && name.find_first_of("=\"\\\n\r") == std::string::npos &&
              !blank(name.front()) && !blank(name.back()) && name.front() != ';' &&
              name.front() != '#' && name.front() != '[';
  return bare ? name : quote(name);
}

void writeNode(const Node& n, const std::string& path, std::string& out) {
  if (n.isVolatile) return;
  out += "[" + path + "]\n";
  for (auto& [name, v] : n.values) {
    out += formatName(text::toUtf8(name)) + "=";
    if (v.type == Value::Type::Number)
      out += "dword:" + std::to_string(v.number) + "\n";
    else
      out += quote(text::toUtf8(v.text)) + "\n";
  }
  out += "\n";
  for (auto& c : n.children) writeNode(*c, path + "\\" + text::toUtf8(c->name), out);
}

std::string saveLocked(Tree& t) {
  std::string out;
  for (Root r : {Root::LocalMachine, Root::CurrentUser}) {
    const Node& root = rootNode(t, r);
    // The roots themselves are always there; only their content is written.
    if (!root.values.empty()) writeNode(root, rootName(r), out);
    for (auto& c : root.children) writeNode(*c, std::string(rootName(r)) + "\\" + text::toUtf8(c->name), out);
  }
  return out;
}

// Writes the tree out when a backing file is set. Caller holds the mutex.
void persist(Tree& t) {
  if (t.path.empty()) return;
  if (!fs::writeFile(t.path, saveLocked(t)))
    std::fprintf(stderr, "registry: cannot write %s\n", t.path.c_str());
}

// Reads a quoted text starting at s[i] == '"'; i ends after the closing
// quote. An unknown escape keeps its backslash, so hand-written paths such
// as "\Program Files" survive. False when the closing quote is missing.
bool unquote(std::string_view s, std::size_t& i, std::string& out) {
  ++i;
  while (i < s.size()) {
    char c = s[i++];
    if (c == '"') return true;
    if (c == '\\' && i < s.size()) {
      char e = s[i];
      if (e == '\\' || e == '"') { out += e; ++i; continue; }
      if (e == 'n') { out += '\n'; ++i; continue; }
      if (e == 'r') { out += '\r'; ++i; continue; }
    }
    out += c;
  }
  return false;
}

using ini::trim;

bool parseNumber(std::string_view s, std::uint32_t& out) {
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty() || s.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  if (v > 0xFFFFFFFFu) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

// Deepest key a registry.ini section may name (the handset's registry has
// the same bound); saving and freeing the tree recurse once per level.
constexpr std::size_t kMaxKeyDepth = 512;

// The root and parts of a section name, or false for an unknown root or a
// key deeper than kMaxKeyDepth.
bool parseSection(std::string_view name, Root& root, std::vector<std::u16string>& parts) {
  auto slash = name.find('\\');
  std::string_view head = name.substr(0, slash);
  if (head == "HKEY_LOCAL_MACHINE" || head == "HKLM") root = Root::LocalMachine;
  else if (head == "HKEY_CURRENT_USER" || head == "HKCU") root = Root::CurrentUser;
  else return false;
  parts = slash == std::string_view::npos ? std::vector<std::u16string>{}
                                          : splitPath(text::toUtf16(name.substr(slash + 1)));
  return parts.size() <= kMaxKeyDepth;
}

Node* createPath(Node* n, const std::vector<std::u16string>& parts, bool isVolatile) {
  for (auto& p : parts) {
    Node* c = n->child(p);
    if (!c) {
      c = n->addChild(p);
      c->isVolatile = isVolatile || n->isVolatile;
    }
    n = c;
  }
  return n;
}

// Parses one `name=value` line into `n`. False when it makes no sense.
bool parseValueLine(std::string_view line, Node& n) {
  std::string name;
  std::size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    if (!unquote(line, i, name)) return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') return false;
  } else {
    i = line.find('=');
    if (i == std::string_view::npos) return false;
    name = std::string(trim(line.substr(0, i)));
  }
  if (name.empty()) return false;
  std::string_view rest = trim(line.substr(i + 1));
  Value v;
  if (!rest.empty() && rest[0] == '"') {
    std::size_t j = 0;
    std::string content;
    if (!unquote(rest, j, content) || !trim(rest.substr(j)).empty()) return false;
    v.type = Value::Type::String;
    v.text = text::toUtf16(content);
  } else if (rest.substr(0, 6) == "dword:") {
    v.type = Value::Type::Number;
    if (!parseNumber(trim(rest.substr(6)), v.number)) return false;
  } else {
    return false;
  }
  n.setValue(text::toUtf16(name), std::move(v));
  return true;
}

void loadLocked(Tree& t, std::string_view text) {
  clearTree(t);
  Node* current = nullptr;
  ini::forEachLine(text, [&](std::size_t lineNo, std::string_view line) {
    if (line[0] == '[') {
      Root root;
      std::vector<std::u16string> parts;
      auto close = line.rfind(']');
      if (close == std::string_view::npos || close == 0 ||
          !parseSection(line.substr(1, close - 1), root, parts)) {
        std::fprintf(stderr, "registry.ini line %zu: unknown key %.*s (its values are skipped)\n", lineNo,
                     static_cast<int>(line.size()), line.data());
        current = nullptr;
        return;
      }
      current = createPath(&rootNode(t, root), parts, false);
      return;
    }
    if (!current) {
      std::fprintf(stderr, "registry.ini line %zu: value outside a key, skipped\n", lineNo);
      return;
    }
    if (!parseValueLine(line, *current))
      std::fprintf(stderr, "registry.ini line %zu: cannot read %.*s, skipped\n", lineNo,
                   static_cast<int>(line.size()), line.data());
  });
}

}  // namespace

std::optional<Key> Key::open(Root root, std::u16string_view path) {
  Tree& t = tree();
  auto parts = splitPath(path);
  std::lock_guard lock(t.mutex);
  if (!find(t, root, parts)) return std::nullopt;
  return Key(root, std::move(parts));
}

std::optional<Key> Key::create(Root root, std::u16string_view path, bool isVolatile) {
  Tree& t = tree();
  auto parts = splitPath(path);
  std::lock_guard lock(t.mutex);
  bool existed = find(t, root, parts) != nullptr;
  createPath(&rootNode(t, root), parts, isVolatile);
  if (!existed && !isVolatile) persist(t);
  return Key(root, std::move(parts));
}

std::optional<Value> Key::query(std::u16string_view name) const {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  Node* n = find(t, root_, parts_);
  if (!n) return std::nullopt;
  Value* v = n->value(name);
  if (!v) return std::nullopt;
  return *v;
}

bool Key::setString(std::u16string_view name, std::u16string_view text) {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  Node* n = find(t, root_, parts_);
  if (!n) return false;
  n->setValue(name, Value{Value::Type::String, std::u16string(text), 0});
  if (!n->isVolatile) persist(t);
  return true;
}

bool Key::setNumber(std::u16string_view name, std::uint32_t number) {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  Node* n = find(t, root_, parts_);
  if (!n) return false;
  n->setValue(name, Value{Value::Type::Number, {}, number});
  if (!n->isVolatile) persist(t);
  return true;
}

bool Key::deleteValue(std::u16string_view name) {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  Node* n = find(t, root_, parts_);
  if (!n) return false;
  if (!n->eraseValue(name)) return false;
  if (!n->isVolatile) persist(t);
  return true;
}

std::optional<std::u16string> Key::subKeyName(std::size_t index) const {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  Node* n = find(t, root_, parts_);
  if (!n || index >= n->children.size()) return std::nullopt;
  return n->children[index]->name;
}

bool deleteKey(Root root, std::u16string_view path) {
  Tree& t = tree();
  auto parts = splitPath(path);
  if (parts.empty()) return false;
  std::lock_guard lock(t.mutex);
  auto last = parts.back();
  parts.pop_back();
  Node* parent = find(t, root, parts);
  if (!parent) return false;
  std::unique_ptr<Node> removed = parent->eraseChild(last);
  if (!removed) return false;
  if (!removed->isVolatile) persist(t);
  return true;
}

void loadText(std::string_view text) {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  loadLocked(t, text);
}

std::string saveText() {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  return saveLocked(t);
}

bool attach(const std::string& path) {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  t.path.clear();
  clearTree(t);
  if (fs::exists(path)) {
    auto data = fs::readFile(path, kFileLimit);
    if (!data) {
      std::fprintf(stderr, "registry: cannot read %s; the registry starts empty and is not saved\n",
                   path.c_str());
      return false;
    }
    loadLocked(t, *data);
  }
  t.path = path;
  return true;
}

void detach() {
  Tree& t = tree();
  std::lock_guard lock(t.mutex);
  t.path.clear();
  clearTree(t);
}

}  // namespace platform::registry
