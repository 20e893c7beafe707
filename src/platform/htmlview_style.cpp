// A page's own stylesheet, parsed once for all pages that carry the same
// one: every entry page comes from one template, and parsing its style
// block anew for each keystroke is wasted work. The block is taken out of
// the page text and its parsed rules are applied after the master
// stylesheet, where litehtml would have applied them.
#include <algorithm>
#include <cctype>

#include "platform/htmlview_page.h"

namespace platform::htmlview {
namespace {

// Elements whose content the HTML parser reads as text: a "<style" inside
// one of them is no stylesheet.
constexpr const char* kTextElements[] = {"title", "textarea", "script", "xmp", "iframe", "noembed",
                                         "noframes", "noscript", "plaintext", "template", "svg", "math"};

std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// True when, in `head` (lowercase), every element of kTextElements and
// every comment that opens is closed again.
bool allClosed(const std::string& head) {
  std::size_t comment = head.rfind("<!--");
  if (comment != std::string::npos && head.find("-->", comment + 4) == std::string::npos) return false;
  for (const char* name : kTextElements) {
    std::size_t open = head.rfind(std::string("<") + name);
    if (open != std::string::npos && head.find(std::string("</") + name, open) == std::string::npos) return false;
  }
  return true;
}

// The one stylesheet parsed last: its text and rules.
struct ParsedStyle {
  std::string text;
  litehtml::css css;
};

ParsedStyle& lastStyle() {
  static ParsedStyle* style = new ParsedStyle;
  return *style;
}

}  // namespace

// Only a plain block is taken out: the page's one <style> element, written
// <style> or <style type="text/css">, with no media, outside any element
// the parser reads as text, whose rules are plain ASCII (the parser would
// replace what is not valid UTF-8) with no at-rule, no markup and no NUL,
// and do not name the style element itself. Any other page is parsed as
// it is.
std::optional<PageStyle> splitStyle(std::string_view html) {
  const std::string low = lowered(html);
  const std::size_t open = low.find("<style");
  if (open == std::string::npos || low.find("<style", open + 1) != std::string::npos) return std::nullopt;
  std::size_t body = 0;
  for (std::string_view tag : {std::string_view("<style>"), std::string_view("<style type=\"text/css\">")})
    if (html.substr(open, tag.size()) == tag) body = open + tag.size();
  const std::size_t close = html.find("</style>", body);
  if (body == 0 || close == std::string_view::npos || !allClosed(low.substr(0, open))) return std::nullopt;
  std::string_view css = html.substr(body, close - body);
  const std::string lowCss = low.substr(body, close - body);
  const bool plain = std::all_of(css.begin(), css.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0 && u < 0x80 && c != '<' && c != '@';
  });
  if (!plain || lowCss.find("style") != std::string::npos || lowCss.find("empty") != std::string::npos)
    return std::nullopt;
  PageStyle out;
  out.html.reserve(html.size() - css.size());
  out.html.append(html.substr(0, body)).append(html.substr(close));
  // Line ends as the HTML parser hands them on: CR LF and a lone CR are LF.
  out.css.reserve(css.size());
  for (std::size_t i = 0; i < css.size(); ++i) {
    if (css[i] != '\r') out.css.push_back(css[i]);
    else if (i + 1 >= css.size() || css[i + 1] != '\n') out.css.push_back('\n');
  }
  return out;
}

// The rules of `css`, parsed again only when the text differs from the
// last one asked for. Window thread only, like the shared context.
litehtml::css& parsedStyle(std::string_view css) {
  ParsedStyle& last = lastStyle();
  if (last.text != css || last.css.selectors().empty()) {
    last.text = std::string(css);
    last.css.clear();
    last.css.parse_stylesheet(last.text.c_str(), nullptr, std::shared_ptr<litehtml::document>(),
                              litehtml::media_query_list::ptr());
    last.css.sort_selectors();
  }
  return last.css;
}

}  // namespace platform::htmlview
