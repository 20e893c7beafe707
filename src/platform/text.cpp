#include "platform/text.h"

#include <cstring>

namespace platform::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of a zero-terminated UTF-16 text.
std::size_t length16(const char16_t* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

char32_t decodeUtf8(const char*& p, const char* end) {
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  const auto* e = reinterpret_cast<const unsigned char*>(end);
  unsigned char c = s[0];
  if (c < 0x80) {
    p += 1;
    return c;
  }
  // Lead byte: number of continuation bytes and the allowed range of the
  // first continuation byte (excludes overlongs and surrogates).
  int extra;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1; cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2; cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3; cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    p += 1;
    return kReplacement;
  }
  int used = 1;
  for (int i = 0; i < extra; ++i) {
    if (s + used >= e) break;
    unsigned char b = s[used];
    if (i == 0 ? (b < lo || b > hi) : !isContinuation(b)) break;
    cp = (cp << 6) | (b & 0x3F);
    ++used;
  }
  p += used;
  return used == extra + 1 ? cp : kReplacement;
}

namespace {

// Writes the UTF-8 form of one code point at p (U+FFFD for surrogates and
// values above U+10FFFF); returns the bytes written, 1 to 4.
std::size_t encodeUtf8(char* p, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    p[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    p[0] = static_cast<char>(0xC0 | (cp >> 6));
    p[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    p[0] = static_cast<char>(0xE0 | (cp >> 12));
    p[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    p[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  p[0] = static_cast<char>(0xF0 | (cp >> 18));
  p[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  p[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  p[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, encodeUtf8(bytes, cp));
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) appendUtf16(out, decodeUtf8(p, end));
  return out;
}

// Written into room made once: a unit never takes more than three bytes
// (a surrogate pair, two units, takes four).
std::string toUtf8(std::u16string_view utf16) {
  std::string out(utf16.size() * 3, '\0');
  std::size_t n = 0;
  for (std::size_t i = 0, units = 1; i < utf16.size(); i += units)
    n += encodeUtf8(out.data() + n, codePointAt(utf16, i, units));  // a lone surrogate becomes U+FFFD
  out.resize(n);
  return out;
}

long utf8ToUtf16(const char* src, Utf16Buffer& out) {
  if (src == nullptr) return -1;
  std::u16string converted = toUtf16(std::string_view(src, std::strlen(src)));
  out.ensure(converted.size() + 1);
  std::memcpy(out.data(), converted.data(), converted.size() * sizeof(char16_t));
  out.data()[converted.size()] = 0;
  return static_cast<long>(converted.size());
}

long utf16ToUtf8(const char16_t* src, Utf8Buffer& out) {
  if (src == nullptr) return -1;
  std::string converted = toUtf8(std::u16string_view(src, length16(src)));
  out.ensure(converted.size() + 1);
  std::memcpy(out.data(), converted.data(), converted.size());
  out.data()[converted.size()] = 0;
  return static_cast<long>(converted.size());
}

std::u16string asciiLower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

}  // namespace platform::text
