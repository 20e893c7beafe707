// The small text rules of the dictionary page: how a typed query is
// trimmed, how an offline entry's line separators become line breaks, and
// how an entry splits into the phonetic and the explanation that the
// wordbook keeps.
#pragma once

#include <string>
#include <string_view>

namespace lexora {

// The page shown when the best suggestion has no offline entry.
inline constexpr char16_t kLocalNotFoundPage[] =
    u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; \tcharset=utf-8\"/></head><body>"
    u"本地词库无法找到您查找的单词或短语，您可以点击输入框右侧的查询按钮，尝试查询网络释义</body></html>";

// The query as the suggestion lookup takes it: trailing spaces and no-break
// spaces removed, then leading spaces (U+0020 only).
std::u16string trimQuery(std::u16string_view text);

// The entry with its line separators turned into "<br/>": every backslash
// at position 1 or later that is followed by "n".
std::u16string prepareEntry(std::u16string_view entry);

// An entry split for the wordbook.
struct WordbookEntryParts {
  std::u16string phonetic;
  std::u16string explanation;
};

// With "[", "]" and a backslash-n right after that "]", the phonetic is
// "[...]" and the explanation what follows the backslash-n; otherwise the
// phonetic is empty and the explanation the whole entry. Every backslash-n
// of the explanation becomes a space and a line feed.
WordbookEntryParts splitWordbookEntry(std::u16string_view entry);

}  // namespace lexora
