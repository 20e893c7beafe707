// The nesting guard: an estimate of a page's element depth made by a plain
// scan of its tags, and the source-text page shown instead of a page that
// nests too deeply for litehtml's recursion.
#include <algorithm>
#include <array>
#include <cctype>

#include "platform/htmlview_page.h"

namespace platform::htmlview {
namespace {

// Tags that never hold content, or that close an open sibling of their own
// kind, and so never make the page deeper.
constexpr std::array<std::string_view, 28> kFlatTags = {
    "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track", "wbr",
    "p", "li", "dt", "dd", "tr", "td", "th", "option", "thead", "tbody", "tfoot", "colgroup", "caption", "basefont"};

bool isFlat(std::string_view name) {
  for (std::string_view t : kFlatTags)
    if (t == name) return true;
  return false;
}

// Skips past `what` from `at`; the end of the text when it is missing.
std::size_t skipPast(std::string_view html, std::size_t at, std::string_view what) {
  std::size_t found = html.find(what, at);
  return found == std::string_view::npos ? html.size() : found + what.size();
}

}  // namespace

int nestingDepth(std::string_view html, int limit) {
  int depth = 0, deepest = 0;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos && deepest <= limit) {
    if (html.substr(i, 4) == "<!--") {
      i = skipPast(html, i + 4, "-->");
      continue;
    }
    std::size_t close = skipPast(html, i, ">");
    if (i + 1 < html.size() && html[i + 1] == '/') {
      depth = depth > 0 ? depth - 1 : 0;
      i = close;
      continue;
    }
    std::size_t n = i + 1;
    std::string name;
    while (n < html.size() && std::isalnum(static_cast<unsigned char>(html[n])) && name.size() < 16)
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(html[n++]))));
    bool selfClosed = close >= 2 && html[close - 2] == '/';
    if (name == "script" || name == "style") {
      i = skipPast(html, close, "</" + name);
      continue;
    }
    if (!name.empty() && !selfClosed && !isFlat(name)) deepest = std::max(deepest, ++depth);
    i = close;
  }
  return deepest;
}

std::string sourceTextPage(std::string_view html) {
  std::string out = "<html><body><p>";
  for (char c : html) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else out.push_back(c);
  }
  return out + "</p></body></html>";
}

}  // namespace platform::htmlview
