#include "net/UrlEncode.h"

#include <string>

#include "platform/text.h"

namespace lexora {
namespace {

// Appends each UTF-8 byte of `cp` as "%xx".
void appendEscapedUtf8(std::u16string& out, char32_t cp) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::string bytes;
  platform::text::appendUtf8(bytes, cp);
  for (unsigned char b : bytes) {
    out += u'%';
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
}

}  // namespace

// One walk does the work of the four passes: each pass only rewrites units
// that no other pass touches and writes only ASCII that no later pass
// escapes, so mapping unit by unit gives the same text.
void urlEncode(std::u16string& text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'%': out += u"%25"; continue;
      case u'\r': out += u"%0D"; continue;
      case u'\n': out += u"%0A"; continue;
      case u' ':
      case u'\u00A0': out += u"%20"; continue;
      case u'&': out += u"%26"; continue;
      default: break;
    }
    if (c <= 0x0100) {
      out += c;
    } else {
      std::size_t units = 1;  // a pair is one character; a lone surrogate is U+FFFD
      appendEscapedUtf8(out, platform::text::codePointAt(text, i, units));
      i += units - 1;
    }
  }
  text.swap(out);
}

}  // namespace lexora
