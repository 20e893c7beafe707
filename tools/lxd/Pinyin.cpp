#include "Pinyin.h"

#include "PhoneticMap.h"
#include "platform/text.h"

namespace lexora::lxd {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

constexpr std::u16string_view kVowels = u"aeiouü";
// Marked forms of each vowel for tones 1-4, in the order of kVowels.
constexpr const char16_t* kMarked[] = {u"āáǎà", u"ēéěè", u"īíǐì", u"ōóǒò", u"ūúǔù", u"ǖǘǚǜ"};

// Where the tone mark goes: on "a" or "e" when there is one, on the "o" of
// "ou", otherwise on the last vowel. npos when the syllable has no vowel.
std::size_t markPosition(const std::u16string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'a' || s[i] == u'e') return i;
  }
  std::size_t ou = s.find(u"ou");
  if (ou != std::u16string::npos) return ou;
  std::size_t last = s.find_last_of(kVowels);
  return last;
}

// One syllable: lower-cased, "u:" and "v" as "ü", the tone digit applied.
std::u16string syllable(std::u16string_view in) {
  std::u16string s;
  for (std::size_t i = 0; i < in.size(); ++i) {
    char16_t c = in[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c == u'v' || (c == u'u' && i + 1 < in.size() && in[i + 1] == u':')) {
      s.push_back(u'ü');
      if (c == u'u') ++i;
      continue;
    }
    s.push_back(c);
  }
  int tone = 0;
  if (!s.empty() && s.back() >= u'1' && s.back() <= u'5') {
    tone = s.back() - u'0';
    s.pop_back();
  }
  std::size_t at = markPosition(s);
  if (tone >= 1 && tone <= 4 && at != std::u16string::npos) {
    std::size_t v = kVowels.find(s[at]);
    s[at] = kMarked[v][tone - 1];
  }
  return s;
}

}  // namespace

std::string pinyinWithToneMarks(std::string_view numbered) {
  std::u16string in = toUtf16(numbered);
  std::u16string out;
  std::size_t i = 0;
  while (i < in.size()) {
    std::size_t j = in.find(u' ', i);
    if (j == std::u16string::npos) j = in.size();
    if (j > i) {
      if (!out.empty()) out.push_back(u' ');
      for (char16_t c : syllable(std::u16string_view(in).substr(i, j - i))) {
        if (isDrawable(c)) out.push_back(c);
      }
      while (!out.empty() && out.back() == u' ') out.pop_back();
    }
    i = j + 1;
  }
  return toUtf8(out);
}

}  // namespace lexora::lxd
