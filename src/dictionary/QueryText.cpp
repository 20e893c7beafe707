#include "dictionary/QueryText.h"

namespace lexora {

std::u16string trimQuery(std::u16string_view text) {
  std::size_t end = text.find_last_not_of(u" \u00A0");
  if (end == std::u16string_view::npos) return {};
  std::size_t begin = text.find_first_not_of(u' ');
  return std::u16string(text.substr(begin, end + 1 - begin));
}

// Every backslash-n from position 1 on becomes a line break, however many
// lines the entry has; a backslash followed by anything else stays as it is
// and the search goes on behind it. One pass over the text.
std::u16string prepareEntry(std::u16string_view entry) {
  static constexpr std::u16string_view kBreak = u"<br/>";
  std::u16string text;
  text.reserve(entry.size() + entry.size() / 4);
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (i >= 1 && entry[i] == u'\\' && i + 1 < entry.size() && entry[i + 1] == u'n') {
      text += kBreak;
      ++i;
    } else {
      text += entry[i];
    }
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
