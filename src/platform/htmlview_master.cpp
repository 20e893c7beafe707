// The master stylesheet as one page needs it. litehtml tries every master
// selector on every element of every page, and an entry page uses a dozen
// of the sheet's seventy element names, so most tries are wasted on each
// keystroke. A selector whose subject names an element matches elements of
// that name only; leaving out those whose name the page never writes (and
// the parser never adds) leaves every element's style as it was, and the
// order of the rest keeps the cascade as it was.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/htmlview_page.h"

namespace platform::htmlview {
namespace {

// Different sets of element names get contexts of their own up to this
// many; further sets share the whole sheet. Contexts are never freed: a
// document refers to its context for as long as it lives.
constexpr std::size_t kMaxContexts = 64;

// Elements the HTML parser makes without their name in the text: the
// document's frame, a table's row group, row and column group, "image" read
// as img, a stray end tag of p or br read as the element, the parts of an
// old search field.
constexpr const char* kImplied[] = {"html", "head", "body", "tbody", "tr", "colgroup", "img", "p", "br", "hr", "form"};

bool nameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The element name a selector's subject requires ("ul ul" → "ul",
// "a[href]" → "a"), or "" when it matches any element.
std::string subjectOf(const std::string& selector) {
  std::size_t start = selector.find_last_of(" >+~");
  start = start == std::string::npos ? 0 : start + 1;
  std::string name;
  for (std::size_t i = start; i < selector.size() && nameChar(lowerAscii(selector[i])); ++i) name += lowerAscii(selector[i]);
  return name;
}

std::string trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

struct Rule {
  std::vector<std::pair<std::string, std::string>> selectors;  // text, subject
  std::string declarations;                                    // "{ ... }"
};

// The master sheet as rules (it has no comments and no at-rules).
const std::vector<Rule>& masterRules() {
  static const std::vector<Rule>* rules = [] {
    auto* out = new std::vector<Rule>;
    const std::string sheet = masterStylesheet();
    std::size_t at = 0;
    while (true) {
      const std::size_t open = sheet.find('{', at), close = sheet.find('}', open);
      if (open == std::string::npos || close == std::string::npos) break;
      Rule r;
      const std::string list = sheet.substr(at, open - at);
      for (std::size_t b = 0; b <= list.size();) {
        std::size_t e = list.find(',', b);
        if (e == std::string::npos) e = list.size();
        if (std::string s = trimmed(list.substr(b, e - b)); !s.empty()) r.selectors.emplace_back(s, subjectOf(s));
        b = e + 1;
      }
      r.declarations = sheet.substr(open, close - open + 1);
      out->push_back(std::move(r));
      at = close + 1;
    }
    return out;
  }();
  return *rules;
}

// The element names the sheet's subjects name, in a fixed order.
const std::vector<std::string>& masterNames() {
  static const std::vector<std::string>* names = [] {
    std::set<std::string> set;
    for (const Rule& r : masterRules())
      for (const auto& s : r.selectors)
        if (!s.second.empty()) set.insert(s.second);
    return new std::vector<std::string>(set.begin(), set.end());
  }();
  return *names;
}

litehtml::context* makeContext(const std::string& sheet) {
  auto* c = new litehtml::context;
  c->load_master_stylesheet(sheet.c_str());
  return c;
}

}  // namespace

namespace {

// Calls `use` with the lower-case name of every start and end tag of
// `html` (up to 16 characters of it).
template <typename Use>
void forEachTagName(std::string_view html, Use use) {
  char name[16];
  for (std::size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
    std::size_t j = i + 1, n = 0;
    if (j < html.size() && html[j] == '/') ++j;
    while (j < html.size() && n < sizeof name && nameChar(lowerAscii(html[j]))) name[n++] = lowerAscii(html[j++]);
    if (n > 0 && name[0] >= 'a') use(std::string_view(name, n));
  }
}

// One mark per master name, in masterNames() order: '1' when the page can
// hold an element of that name.
std::string masterNamesKey(std::string_view html) {
  const std::vector<std::string>& master = masterNames();
  std::string key(master.size(), '0');
  auto mark = [&](std::string_view name) {
    auto it = std::lower_bound(master.begin(), master.end(), name);
    if (it != master.end() && *it == name) key[static_cast<std::size_t>(it - master.begin())] = '1';
  };
  for (const char* name : kImplied) mark(name);
  forEachTagName(html, mark);
  return key;
}

}  // namespace

std::set<std::string> elementNamesIn(std::string_view html) {
  std::set<std::string> names(std::begin(kImplied), std::end(kImplied));
  forEachTagName(html, [&](std::string_view name) { names.emplace(name); });
  return names;
}

std::string masterStylesheetFor(const std::set<std::string>& names) {
  std::string out;
  for (const Rule& r : masterRules()) {
    std::string kept;
    for (const auto& [text, subject] : r.selectors)
      if (subject.empty() || names.count(subject)) kept += (kept.empty() ? "" : ", ") + text;
    if (!kept.empty()) out += kept + " " + r.declarations + "\n";
  }
  return out;
}

litehtml::context& masterContextFor(std::string_view html) {
  static litehtml::context* whole = makeContext(masterStylesheet());
  static auto* contexts = new std::map<std::string, litehtml::context*>;
  const std::string key = masterNamesKey(html);
  if (auto it = contexts->find(key); it != contexts->end()) return *it->second;
  if (contexts->size() >= kMaxContexts) return *whole;
  litehtml::context* made = makeContext(masterStylesheetFor(elementNamesIn(html)));
  contexts->emplace(key, made);
  return *made;
}

}  // namespace platform::htmlview
