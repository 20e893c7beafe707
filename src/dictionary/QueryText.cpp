#include "dictionary/QueryText.h"

namespace lexora {

std::u16string trimQuery(std::u16string_view text) {
  std::size_t end = text.find_last_not_of(u" \u00A0");
  if (end == std::u16string_view::npos) return {};
  std::size_t begin = text.find_first_not_of(u' ');
  return std::u16string(text.substr(begin, end + 1 - begin));
}

// Each pass looks again from position 1, so a backslash that is not
// followed by "n" uses up the passes that remain: the entry then keeps its
// later separators as they are. The pass limit bounds the work either way.
std::u16string prepareEntry(std::u16string_view entry) {
  std::u16string text(entry);
  for (int pass = 0; pass < kMaxEntryLineBreaks; ++pass) {
    std::size_t at = text.find(u'\\', 1);
    if (at == std::u16string::npos) break;
    if (at + 1 < text.size() && text[at + 1] == u'n') text.replace(at, 2, u"<br/>");
  }
  return text;
}

namespace {

std::u16string linesAsBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
      out += u" \n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

WordbookEntryParts splitWordbookEntry(std::u16string_view entry) {
  WordbookEntryParts parts;
  std::size_t open = entry.find(u'[');
  std::size_t close = open == std::u16string_view::npos ? open : entry.find(u']', open);
  if (close != std::u16string_view::npos && entry.substr(close + 1, 2) == u"\\n") {
    parts.phonetic = std::u16string(entry.substr(open, close + 1 - open));
    parts.explanation = linesAsBreaks(entry.substr(close + 3));
  } else {
    parts.explanation = linesAsBreaks(entry);
  }
  return parts;
}

}  // namespace lexora
