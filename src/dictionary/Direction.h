// Which of the two dictionaries a query goes to, and the word order that
// every search of the dictionary file compares by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexora {

enum Direction : int {
  DIRECTION_NONE = -1,
  DIRECTION_ENGLISH = 0,
  DIRECTION_CHINESE = 1,
};

// Lower-cases the Latin capitals A-Z of `query` in place (nothing else) and
// tells from its first character which dictionary it goes to: a CJK unified
// ideograph (U+4E00-U+9FFF) goes to the Chinese one, a small Latin letter to
// the English one, anything else (empty, digit, punctuation, other scripts)
// nowhere.
Direction detectDirection(std::u16string& query);

// The direction of a word taken as it is (without changing it): the same
// rule as detectDirection applied to a copy. Used by the dictionary builder.
Direction directionOfWord(std::u16string_view word);

// Full lower-casing of one UTF-16 unit: every letter of the Latin, Greek,
// Cyrillic, Armenian and full-width Latin blocks that has a lower-case form
// gets it; everything else stays.
char16_t lowerUnit(char16_t c);

// A lower-cased copy of `word` (unit by unit, lowerUnit).
std::u16string lowerWord(std::u16string_view word);

// Compares a query (already lower-cased by detectDirection) with a word from
// the file, which is lower-cased in full on the fly: unit by unit as unsigned
// numbers, the first difference decides, a prefix sorts first. Returns <0, 0
// or >0 as query is smaller, equal or greater.
int compareWord(std::u16string_view query, std::u16string_view fileWord);
// The same order with the file's word as it is stored (UTF-8), compared
// where it lies without decoding it into a string first.
int compareWordUtf8(std::u16string_view query, std::string_view fileWord);

// The first four units of a query (as it is) or of a file's word (lower-
// cased in full), packed first unit highest, zeros after a shorter word.
// When the keys of a query and a word differ, the query compares with the
// word as the keys compare; equal keys need compareWordUtf8. Lets a search
// decide most steps on one number.
std::uint64_t leadingKey(std::u16string_view query);
std::uint64_t leadingKeyUtf8(std::string_view fileWord);

// True when `query` occurs anywhere in the fully lower-cased `word`.
bool wordContains(std::u16string_view word, std::u16string_view query);

}  // namespace lexora
