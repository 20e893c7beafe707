// A page's own stylesheet, parsed once for all pages that carry the same
// one: every entry page comes from one template, and parsing its style
// block anew for each keystroke is wasted work. The block is taken out of
// the page text and its parsed rules are applied after the master
// stylesheet, where litehtml would have applied them.
#include <algorithm>
#include <list>

#include "platform/htmlview_page.h"

namespace platform::htmlview {
namespace {

// Elements whose content the HTML parser reads as text: a "<style" inside
// one of them is no stylesheet.
constexpr const char* kTextElements[] = {"title", "textarea", "script", "xmp", "iframe", "noembed",
                                         "noframes", "noscript", "plaintext", "template", "svg", "math"};

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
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

// The stylesheets parsed last, most recent first: their text and rules. A
// few, so that the start page shown between two words does not cost the
// entry template its parse.
constexpr std::size_t kKeptStyles = 4;

std::list<PageRules>& lastStyles() {
  static auto* styles = new std::list<PageRules>;
  return *styles;
}

}  // namespace

std::size_t findNoCase(std::string_view s, std::string_view lowNeedle, std::size_t from) {
  if (lowNeedle.empty()) return std::min(from, s.size());
  auto same = [](char a, char b) { return lowerAscii(a) == b; };
  // A first character that is no letter has one case: the library's search
  // finds its places.
  const bool letterFirst = lowNeedle[0] >= 'a' && lowNeedle[0] <= 'z';
  for (std::size_t at = from; at < s.size(); ++at) {
    if (!letterFirst) {
      at = s.find(lowNeedle[0], at);
      if (at == std::string_view::npos) break;
    }
    if (s.size() - at < lowNeedle.size()) break;
    std::size_t i = 0;
    while (i < lowNeedle.size() && same(s[at + i], lowNeedle[i])) ++i;
    if (i == lowNeedle.size()) return at;
  }
  return std::string_view::npos;
}

// Only a plain block is taken out: the page's one <style> element, written
// <style> or <style type="text/css">, with no media, outside any element
// the parser reads as text, whose rules are plain ASCII (the parser would
// replace what is not valid UTF-8) with no at-rule, no markup and no NUL,
// and do not name the style element itself. Any other page is parsed as
// it is.
std::optional<PageStyle> splitStyle(std::string_view html) {
  const std::size_t open = findNoCase(html, "<style");
  if (open == std::string_view::npos || findNoCase(html, "<style", open + 1) != std::string_view::npos)
    return std::nullopt;
  std::size_t body = 0;
  for (std::string_view tag : {std::string_view("<style>"), std::string_view("<style type=\"text/css\">")})
    if (html.substr(open, tag.size()) == tag) body = open + tag.size();
  const std::size_t close = html.find("</style>", body);
  if (body == 0 || close == std::string_view::npos || !allClosed(lowered(html.substr(0, open)))) return std::nullopt;
  std::string_view css = html.substr(body, close - body);
  const std::string lowCss = lowered(css);
  const bool plain = std::all_of(css.begin(), css.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0 && u < 0x80 && c != '<' && c != '@';
  });
  if (!plain || lowCss.find("style") != std::string::npos || lowCss.find("empty") != std::string::npos)
    return std::nullopt;
  PageStyle out;
  // The element goes as a whole: empty, it would only cost an element to
  // style.
  constexpr std::string_view kClose = "</style>";
  out.html.reserve(html.size() - (close + kClose.size() - open));
  out.html.append(html.substr(0, open)).append(html.substr(close + kClose.size()));
  // Line ends as the HTML parser hands them on: CR LF and a lone CR are LF.
  out.css.reserve(css.size());
  for (std::size_t at = 0; at < css.size();) {
    std::size_t cr = css.find('\r', at);
    if (cr == std::string_view::npos) cr = css.size();
    out.css.append(css.substr(at, cr - at));
    if (cr < css.size() && (cr + 1 >= css.size() || css[cr + 1] != '\n')) out.css.push_back('\n');
    at = cr + 1;
  }
  return out;
}

// The rules of `css`, parsed again only when the text is none of the last
// few asked for. Window thread only, like the shared context.
PageRules& parsedStyle(std::string_view css) {
  std::list<PageRules>& styles = lastStyles();
  auto it = std::find_if(styles.begin(), styles.end(), [&](const PageRules& p) { return p.text == css; });
  if (it != styles.end()) {
    styles.splice(styles.begin(), styles, it);
    return styles.front();
  }
  if (styles.size() >= kKeptStyles) styles.pop_back();
  PageRules& made = styles.emplace_front();
  made.text = std::string(css);
  made.css.parse_stylesheet(made.text.c_str(), nullptr, std::shared_ptr<litehtml::document>(),
                            litehtml::media_query_list::ptr());
  made.css.sort_selectors();
  made.sensesSiblings = sensesSiblings(made.text);
  return made;
}

}  // namespace platform::htmlview
