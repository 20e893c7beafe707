#include "PhoneticMap.h"

#include <charconv>

#include "platform/text.h"
#include "render/PhoneticGlyphs.h"

namespace lexora::lxd {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// Code letters of the file, in the direction symbol -> letter. "." is left
// out on purpose: in the code it stands for ",", so a literal full stop
// cannot be written and is dropped.
char16_t codeLetter(char16_t c) {
  switch (c) {
    case u',': return u'.';
    case u'\'': return u'`';
    case 0x00E6: return u'A';
    case 0x0251: return u'B';
    case 0x0259: return u'E';
    case 0x0283: return u'F';
    case 0x0292: return u'G';
    case 0x028A: return u'J';
    case 0x014B: return u'N';
    case 0x0254: return u'O';
    case 0x028C: return u'R';
    case 0x00F0: return u'T';
    case 0x03B8: return u'Z';
    default: return 0;
  }
}

// Splits `line` at its first tab; false when there is none.
bool splitTab(std::string_view line, std::string_view& a, std::string_view& b) {
  std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  a = line.substr(0, tab);
  b = line.substr(tab + 1);
  return true;
}

// A FROM column: one character, or U+XXXX. Returns 0 when malformed.
char16_t parseFrom(std::string_view from) {
  if (from.size() > 2 && from.substr(0, 2) == "U+") {
    unsigned long v = 0;
    const char* first = from.data() + 2;
    const char* last = from.data() + from.size();
    auto [end, ec] = std::from_chars(first, last, v, 16);
    if (ec != std::errc() || end != last) return 0;
    return v > 0 && v < 0xD800 ? static_cast<char16_t>(v) : 0;
  }
  std::u16string u = toUtf16(from);
  return u.size() == 1 ? u[0] : 0;
}

}  // namespace

// The pictures the program ships decide what is drawable: the same table the
// page renderer uses.
bool isDrawable(char16_t c) { return lexora::isPhoneticGlyph(c); }

bool PhoneticMap::load(std::string_view text, std::string& error) {
  map_.clear();
  int lineNo = 0;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::string_view from, to;
    char16_t key = 0;
    if (splitTab(line, from, to)) {
      try { key = parseFrom(from); } catch (...) { key = 0; }
    }
    if (key == 0) {
      error = "phonetic map line " + std::to_string(lineNo) + ": expected FROM<TAB>TO";
      return false;
    }
    map_[key] = toUtf16(to);
  }
  return true;
}

std::u16string PhoneticMap::drawable(std::string_view ipa) const {
  std::u16string out;
  for (char16_t c : toUtf16(ipa)) {
    auto it = map_.find(c);
    if (it == map_.end()) {
      if (isDrawable(c)) out.push_back(c);
      continue;
    }
    for (char16_t m : it->second) {
      if (isDrawable(m)) out.push_back(m);
    }
  }
  // Blanks only separate: none at the ends, never two in a row.
  std::u16string tidy;
  for (char16_t c : out) {
    if (c == u' ' && (tidy.empty() || tidy.back() == u' ')) continue;
    tidy.push_back(c);
  }
  while (!tidy.empty() && tidy.back() == u' ') tidy.pop_back();
  return tidy;
}

std::string PhoneticMap::encode(std::string_view ipa) const {
  std::u16string coded;
  for (char16_t c : drawable(ipa)) {
    if (c == u'.') continue;
    char16_t letter = codeLetter(c);
    coded.push_back(letter ? letter : c);
  }
  return toUtf8(coded);
}

}  // namespace lexora::lxd
