// The UTF-16 units of UTF-8 bytes, one at a time, without making the
// string: the searches compare the file's words where they lie, and only the
// words that are shown are decoded. Ill-formed bytes give U+FFFD, exactly as
// the platform's decoder does.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace lexora {

class Utf8Units {
public:
  explicit Utf8Units(std::string_view utf8) : p_(utf8.data()), end_(utf8.data() + utf8.size()) {}

  // The next unit into `u`; false at the end of the bytes.
  bool next(char16_t& u) {
    if (low_) {
      u = low_;
      low_ = 0;
      return true;
    }
    if (p_ >= end_) return false;
    auto c = static_cast<unsigned char>(*p_);
    if (c < 0x80) {
      ++p_;
      u = c;
      return true;
    }
    if (wellFormedShort(c)) return take(c, u);
    // A copy of the position goes to the decoder, so that the object's own
    // fields can stay in registers.
    const char* q = p_;
    char32_t cp = platform::text::decodeUtf8(q, end_);
    p_ = q;
    if (cp < 0x10000) {
      u = static_cast<char16_t>(cp);
      return true;
    }
    u = platform::text::highSurrogateOf(cp);
    low_ = platform::text::lowSurrogateOf(cp);
    return true;
  }

private:
  static bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

  // A two- or three-byte sequence that needs no range check beyond its
  // continuation bytes (most of Chinese text): decoded here, the rest by the
  // platform's decoder, which gives the same result for these.
  bool wellFormedShort(unsigned char c) const {
    auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    if (c >= 0xC2 && c <= 0xDF) return end_ - p_ >= 2 && continuation(at(1));
    bool plain3 = (c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF;
    return plain3 && end_ - p_ >= 3 && continuation(at(1)) && continuation(at(2));
  }

  bool take(unsigned char c, char16_t& u) {
    auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned>(static_cast<unsigned char>(p_[i]) & 0x3F); };
    if (c < 0xE0) {
      u = static_cast<char16_t>(((c & 0x1Fu) << 6) | at(1));
      p_ += 2;
    } else {
      u = static_cast<char16_t>(((c & 0x0Fu) << 12) | (at(1) << 6) | at(2));
      p_ += 3;
    }
    return true;
  }

  const char* p_;
  const char* end_;
  char16_t low_ = 0;  // the second half of a surrogate pair still to come
};

// Writes the UTF-16 units of `utf8` to `out`, which has room for at least
// utf8.size() units (never more are made), and returns how many it wrote.
inline std::size_t decodeUtf8To(std::string_view utf8, char16_t* out) {
  // ASCII runs are copied straight; the rest goes unit by unit.
  std::size_t n = 0;
  while (n < utf8.size() && static_cast<unsigned char>(utf8[n]) < 0x80) {
    out[n] = static_cast<unsigned char>(utf8[n]);
    ++n;
  }
  if (n == utf8.size()) return n;
  Utf8Units units(utf8.substr(n));
  char16_t u = 0;
  while (units.next(u)) out[n++] = u;
  return n;
}

}  // namespace lexora
