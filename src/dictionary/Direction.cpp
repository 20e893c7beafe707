/*
 * Picks a dictionary from a word's first unit and holds the case folding and the ordering used to
 * compare words. A query must arrive already lower-cased and is compared as it stands; the file's
 * word is folded unit by unit during the comparison. The leading keys pack the first four units
 * into one number whose order agrees with the full comparison, which is still needed when two keys
 * are equal.
 */
#include "dictionary/Direction.h"

#include "dictionary/Utf8Units.h"

namespace lexora {
namespace {

// Lower-case form inside a run where capitals and small letters alternate
// (capital on the even or on the odd code point).
char16_t alternating(char16_t c, bool capitalIsEven) {
  // With capitals on even code points 0x100 becomes 0x101 and 0x101 stays; with capitals on odd
  // ones 0x139 becomes 0x13A.
  bool even = (c % 2) == 0;
  return even == capitalIsEven ? static_cast<char16_t>(c + 1) : c;
}

}  // namespace

// The case table is written out by range rather than taken from the C
// library so that it never depends on the process locale: the dictionary
// builder sorts by the very same function the reader searches with.
char16_t lowerUnit(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c < 0x100) return c;
  // 0x130 is taken out of the pairing, which would turn it into 0x131, the dotless i.
  if (c <= 0x137) return c == 0x130 ? u'i' : alternating(c, true);
  // 0x138 and 0x149 fall in no range and stay as they are; the parity of the capitals flips after
  // each, so the runs cannot be merged.
  if (c >= 0x139 && c <= 0x148) return alternating(c, false);
  if (c >= 0x14A && c <= 0x177) return alternating(c, true);
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return alternating(c, false);
  if (c >= 0x1CD && c <= 0x1DC) return alternating(c, false);
  if (c >= 0x1DE && c <= 0x1EF) return alternating(c, true);
  if (c >= 0x1F8 && c <= 0x21F) return alternating(c, true);
  if (c >= 0x222 && c <= 0x233) return alternating(c, true);
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return static_cast<char16_t>(c + 37);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return static_cast<char16_t>(c + 63);
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x3D8 && c <= 0x3EF) return alternating(c, true);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  if (c >= 0x460 && c <= 0x481) return alternating(c, true);
  if (c >= 0x48A && c <= 0x4BF) return alternating(c, true);
  // This capital's small form lies at the far end of the next run, where capitals are odd, so it
  // needs its own line.
  if (c == 0x4C0) return 0x4CF;
  if (c >= 0x4C1 && c <= 0x4CE) return alternating(c, false);
  if (c >= 0x4D0 && c <= 0x52F) return alternating(c, true);
  if (c >= 0x531 && c <= 0x556) return static_cast<char16_t>(c + 48);
  if (c >= 0x1E00 && c <= 0x1E95) return alternating(c, true);
  if (c >= 0x1EA0 && c <= 0x1EFF) return alternating(c, true);
  if (c >= 0x2160 && c <= 0x216F) return static_cast<char16_t>(c + 16);
  if (c >= 0x24B6 && c <= 0x24CF) return static_cast<char16_t>(c + 26);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 32);
  return c;
}

// Headwords are mostly ASCII or CJK: their units are lowered here without a
// call (nothing from U+24D0 up to the full-width capitals has a lower-case
// form).
static char16_t lowerFast(char16_t c) {
  // Has to agree with lowerUnit for every unit, because leadingKeyUtf8 folds with that one and
  // compareWordUtf8 with this one. A range added there between 0x24D0 and 0xFF20 must also narrow
  // the shortcut below.
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0x24D0 && c < 0xFF21) return c;
  return lowerUnit(c);
}

std::u16string lowerWord(std::u16string_view word) {
  std::u16string out(word);
  for (char16_t& c : out) c = lowerUnit(c);
  return out;
}

// Expects a folded unit: a capital A would give DIRECTION_NONE, so both callers lower it first.
static Direction directionOfFirst(char16_t c) {
  if (c >= 0x4E00 && c <= 0x9FFF) return DIRECTION_CHINESE;
  if (c >= u'a' && c <= u'z') return DIRECTION_ENGLISH;
  return DIRECTION_NONE;
}

Direction detectDirection(std::u16string& query) {
  if (query.empty()) return DIRECTION_NONE;
  // The whole query is folded, not just the unit that decides, because the comparisons below do
  // not fold it again.
  for (char16_t& c : query) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return directionOfFirst(query[0]);
}

Direction directionOfWord(std::u16string_view word) {
  if (word.empty()) return DIRECTION_NONE;
  char16_t c = word[0];
  if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return directionOfFirst(c);
}

int compareWord(std::u16string_view query, std::u16string_view fileWord) {
  std::size_t n = query.size() < fileWord.size() ? query.size() : fileWord.size();
  for (std::size_t i = 0; i < n; ++i) {
    char16_t a = query[i];
    char16_t b = lowerUnit(fileWord[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (query.size() == fileWord.size()) return 0;
  return query.size() < fileWord.size() ? -1 : 1;
}

int compareWordUtf8(std::u16string_view query, std::string_view fileWord) {
  Utf8Units units(fileWord);
  std::size_t i = 0;
  char16_t u = 0;
  for (;;) {
    // The file's unit is read before the query's end is tested, so one step tells equal from
    // prefix: "ab" against "abc" gives -1, against "ab" 0, and "abc" against "ab" gives 1.
    bool more = units.next(u);
    if (i == query.size()) return more ? -1 : 0;
    if (!more) return 1;
    char16_t a = query[i++];
    char16_t b = lowerFast(u);
    if (a != b) return a < b ? -1 : 1;
  }
}

std::uint64_t leadingKey(std::u16string_view query) {
  std::uint64_t key = 0;
  // "ab" becomes 0x0061006200000000; the zero padding puts it below "abc", as a prefix must sort
  // first.
  for (std::size_t i = 0; i < 4; ++i) key = (key << 16) | (i < query.size() ? query[i] : 0);
  return key;
}

std::uint64_t leadingKeyUtf8(std::string_view fileWord) {
  Utf8Units units(fileWord);
  std::uint64_t key = 0;
  for (int i = 0; i < 4; ++i) {
    char16_t u = 0;
    // The loop asks four times whatever the word's length, so next must keep returning false once
    // the word has ended.
    key = (key << 16) | (units.next(u) ? lowerUnit(u) : 0);
  }
  return key;
}

bool wordContains(std::u16string_view word, std::u16string_view query) {
  if (query.empty()) return true;
  if (query.size() > word.size()) return false;
  for (std::size_t start = 0; start + query.size() <= word.size(); ++start) {
    if (lowerFast(word[start]) != query[0]) continue;
    // The first unit has matched already. A failed try resumes one unit further on, so overlapping
    // starts are found: "aab" in "aaab" fails at 0 and matches at 1.
    std::size_t i = 1;
    while (i < query.size() && lowerFast(word[start + i]) == query[i]) ++i;
    if (i == query.size()) return true;
  }
  return false;
}

}  // namespace lexora
