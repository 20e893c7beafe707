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

// Lower-cases ASCII letters only, unit by unit.
std::u16string asciiLower(std::u16string_view s);

}  // namespace platform::text
