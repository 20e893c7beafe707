// The nesting guard: an estimate of a page's element depth and of the work
// its nested tables add, made by a plain scan of its tags, and the
// source-text page shown instead of a page that nests too deeply for
// litehtml's recursion or its table layout.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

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

PageShape pageShape(std::string_view html, int depthLimit) {
  PageShape shape;
  int depth = 0, tables = 0;
  double weight = 0;  // what a byte within the open tables counts: 3^tables - 1
  std::size_t i = 0, counted = 0;
  while ((i = html.find('<', i)) != std::string_view::npos && shape.depth <= depthLimit &&
         shape.tableWork <= kMaxTableWork) {
    shape.tableWork += weight * static_cast<double>(i - counted);
    counted = i;
    if (html.substr(i, 4) == "<!--") {
      i = skipPast(html, i + 4, "-->");
      continue;
    }
    std::size_t close = skipPast(html, i, ">");
    const bool end = i + 1 < html.size() && html[i + 1] == '/';
    std::size_t n = i + (end ? 2 : 1);
    std::string name;
    while (n < html.size() && std::isalnum(static_cast<unsigned char>(html[n])) && name.size() < 16)
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(html[n++]))));
    if (name == "table") {
      tables = std::max(0, tables + (end ? -1 : 1));
      weight = std::pow(3.0, std::min(tables, 40)) - 1;
    }
    if (end) {
      depth = depth > 0 ? depth - 1 : 0;
      i = close;
      continue;
    }
    bool selfClosed = close >= 2 && html[close - 2] == '/';
    if (name == "script" || name == "style") {
      i = skipPast(html, close, "</" + name);
      continue;
    }
    if (!name.empty() && !selfClosed && !isFlat(name)) shape.depth = std::max(shape.depth, ++depth);
    i = close;
  }
  if (i == std::string_view::npos) shape.tableWork += weight * static_cast<double>(html.size() - counted);
  return shape;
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
