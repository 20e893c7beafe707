// Where the viewer's lines may break: litehtml asks the container to cut
// each text into words and blanks. Latin words run up to a blank; Chinese
// text may break between any two characters, except that punctuation stays
// with the character it belongs to.
#include <string>

#include "platform/font.h"
#include "platform/htmlview_page.h"
#include "platform/text.h"

namespace platform::htmlview {
namespace {

// Marks that must not start a line.
bool isClosingMark(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"，。、：；！？）》」』】〕〉”’…·．,.:;!?)]}%";
  return kClosing.find(c) != std::u32string_view::npos;
}

// Marks that must not end a line.
bool isOpeningMark(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（《「『【〔〈“‘([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

void Page::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                      const std::function<void(const litehtml::tchar_t*)>& on_space) {
  if (!text) return;
  std::string word;
  char32_t previous = 0;
  auto flush = [&] {
    if (!word.empty()) on_word(word.c_str());
    word.clear();
  };
  const char* p = text;
  const char* end = text + std::char_traits<char>::length(text);
  while (p < end) {
    const char* start = p;
    char32_t c = text::decodeUtf8(p, end);
    if (isBlank(c)) {
      flush();
      std::string blank(start, p);
      on_space(blank.c_str());
      previous = 0;
      continue;
    }
    // A break opportunity before c: next to a Chinese character, unless c
    // closes or the character before it opens.
    bool cjkBoundary = gdi::isCjk(c) || (previous != 0 && gdi::isCjk(previous));
    if (!word.empty() && cjkBoundary && !isClosingMark(c) && !isOpeningMark(previous)) flush();
    word.append(start, p);
    previous = c;
  }
  flush();
}

}  // namespace platform::htmlview
