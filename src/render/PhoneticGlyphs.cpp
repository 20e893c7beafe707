#include "render/PhoneticGlyphs.h"

#include <algorithm>

#include "platform/text.h"

namespace lexora {

static_assert(std::is_sorted(PhoneticGlyphs.begin(), PhoneticGlyphs.end()),
              "isPhoneticGlyph searches the table by halves");

namespace {

// Appends the shown form of the span text `text` to `out`: a picture per
// drawable unit, "&nbsp;" per semicolon, nothing for anything else.
void appendSpanPictures(std::u16string& out, std::u16string_view text) {
  for (char16_t unit : text) {
    if (unit == u';') {
      out += u"&nbsp;";
    } else if (isPhoneticGlyph(unit)) {
      out += u"<img src=\"fonts\\";
      for (char c : std::to_string(static_cast<unsigned>(unit))) out += static_cast<char16_t>(c);
      out += u".png\" />";
    }
  }
}

// Common body of both forms, on UTF-16 text. Returns false when the page has
// no complete phonetic span and must stay as it is.
bool replaceSpan(std::u16string& page) {
  const std::u16string open = platform::text::toUtf16(kPhoneticSpanOpen);
  size_t start = page.find(open);
  if (start == std::u16string::npos) return false;
  size_t close = page.find(u"</span>", start);
  if (close == std::u16string::npos || close == start) return false;
  size_t textStart = start + open.size();
  std::u16string out;
  out.reserve(page.size() + (close - textStart) * 28 + 64);
  out.append(page, 0, start);
  out += platform::text::toUtf16(kPhoneticSpanShown);
  appendSpanPictures(out, std::u16string_view(page).substr(textStart, close - textStart));
  out.append(page, close, std::u16string::npos);
  page.swap(out);
  return true;
}

}  // namespace

bool isPhoneticGlyph(char16_t unit) {
  return std::binary_search(PhoneticGlyphs.begin(), PhoneticGlyphs.end(), unit);
}

std::u16string phoneticPictureName(char16_t unit) { return phoneticPictureFile(unit, kSmallPhoneticSet); }

std::u16string phoneticPictureFile(char16_t unit, const PhoneticSet& set) {
  return platform::text::toUtf16(set.folder + std::to_string(static_cast<unsigned>(unit)) + ".png");
}

// The UTF-8 form converts only the span text to UTF-16, so the rest of the
// page passes through byte for byte, malformed bytes included.
void replacePhoneticSpan(std::string& page) {
  size_t start = page.find(kPhoneticSpanOpen);
  if (start == std::string::npos) return;
  size_t close = page.find("</span>", start);
  if (close == std::string::npos || close == start) return;
  size_t textStart = start + std::char_traits<char>::length(kPhoneticSpanOpen);
  std::u16string shown;
  appendSpanPictures(shown, platform::text::toUtf16(
                                std::string_view(page).substr(textStart, close - textStart)));
  std::string out;
  out.reserve(page.size() + shown.size() + 64);
  out.append(page, 0, start);
  out += kPhoneticSpanShown;
  out += platform::text::toUtf8(shown);
  out.append(page, close, std::string::npos);
  page.swap(out);
}

void replacePhoneticSpan(std::u16string& page) { replaceSpan(page); }

}  // namespace lexora
