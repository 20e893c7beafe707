// Text conversion between UTF-8 and UTF-16.
//
// Inside the program every text is UTF-16 (std::u16string); UTF-8 is used on
// the wire, in the dictionary file, in rendered pages and in the database.
// Invalid input never fails: a malformed UTF-8 sequence becomes U+FFFD (one
// per maximal ill-formed subpart) and a lone surrogate in UTF-16 becomes
// U+FFFD too.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::text {

// A buffer that the caller keeps and reuses for many conversions. When a
// conversion needs more room than the buffer has, the old storage is freed and
// replaced by one of the needed size plus one unit. The caller owns it; it is
// released when the object goes away.
template <class Unit>
class ConversionBuffer {
public:
  Unit* data() { return data_.get(); }
  const Unit* data() const { return data_.get(); }
  std::size_t capacity() const { return capacity_; }

  // Makes room for at least `units` units (terminator included).
  void ensure(std::size_t units) {
    if (units <= capacity_) return;
    data_.reset();
    data_ = std::make_unique<Unit[]>(units + 1);
    capacity_ = units + 1;
  }

private:
  std::unique_ptr<Unit[]> data_;
  std::size_t capacity_ = 0;
};

using Utf16Buffer = ConversionBuffer<char16_t>;
using Utf8Buffer = ConversionBuffer<char>;

// Converts the zero-terminated `src` into `out` (zero-terminated). Returns the
// number of units written without the terminator, or -1 when src is null.
long utf8ToUtf16(const char* src, Utf16Buffer& out);
long utf16ToUtf8(const char16_t* src, Utf8Buffer& out);

// Value-returning forms for ordinary code.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// Appends the UTF-8 form of one code point (U+FFFD for surrogates and values
// above U+10FFFF).
void appendUtf8(std::string& out, char32_t cp);

// Decodes one code point from UTF-8 at `p` (before `end`); advances `p` by
// the units used (at least one). Ill-formed input gives U+FFFD.
char32_t decodeUtf8(const char*& p, const char* end);

// UTF-16 surrogate pairs. A code point above U+FFFF is written as a high
// surrogate (U+D800..U+DBFF) followed by a low one (U+DC00..U+DFFF).
constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
// The code point of a high and a low surrogate.
constexpr char32_t combineSurrogates(char16_t high, char16_t low) {
  return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}
// The two units of a code point above U+FFFF.
constexpr char16_t highSurrogateOf(char32_t cp) { return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)); }
constexpr char16_t lowSurrogateOf(char32_t cp) { return static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)); }

// The code point whose first unit is s[i] (i < s.size()); `units` becomes 2
// for a pair, else 1. A lone surrogate reads as U+FFFD.
constexpr char32_t codePointAt(std::u16string_view s, std::size_t i, std::size_t& units) {
  units = 1;
  const char16_t u = s[i];
  if (isHighSurrogate(u) && i + 1 < s.size() && isLowSurrogate(s[i + 1])) {
    units = 2;
    return combineSurrogates(u, s[i + 1]);
  }
  return isSurrogate(u) ? char32_t{0xFFFD} : char32_t{u};
}

// Appends one code point as one unit or as a surrogate pair.
inline void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    out.push_back(highSurrogateOf(cp));
    out.push_back(lowSurrogateOf(cp));
  }
}

// Lower-cases ASCII letters only, unit by unit.
std::u16string asciiLower(std::u16string_view s);

}  // namespace platform::text
