// Phonetic symbols drawn as pictures.
//
// The HTML viewer never draws phonetic notation as text: before a page is
// shown, the text of its first phonetic span becomes a row of small pictures,
// one per character, named after the character's UTF-16 value in decimal
// ("fonts/601.png" draws the schwa). This file owns the set of characters
// that have a picture and the span replacement; the view host runs the
// replacement and answers the viewer's picture requests.
#pragma once

#include <array>
#include <string>

namespace lexora {

// The 75 UTF-16 code units that have a picture, in ascending order.
inline constexpr std::array<char16_t, 75> PhoneticGlyphs = {
    32,  39,  40,  41,  44,  45,  46,  58,  91,  93,                      //  ' ( ) , - . : [ ]
    97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,     // a-m
    110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122,     // n-z
    224, 225, 230, 232, 233, 234, 236, 237, 240, 242, 243, 249, 250, 252,  // à á æ è é ê ì í ð ò ó ù ú ü
    257, 275, 283, 299, 331, 333, 363,                                   // ā ē ě ī ŋ ō ū
    446, 462, 464, 466, 468, 470, 472, 474, 476,                         // ƾ ǎ ǐ ǒ ǔ ǖ ǘ ǚ ǜ
    593, 596, 601, 603, 643, 650, 652, 658, 952,                         // ɑ ɔ ə ɛ ʃ ʊ ʌ ʒ θ
};

// Opening tag of the phonetic span, and what replaces it.
inline constexpr const char* kPhoneticSpanOpen = "<span class=\"yinbiao\">";
inline constexpr const char* kPhoneticSpanShown = "<span style=\"vertical-align: middle\">";

// True when `unit` has a phonetic picture.
bool isPhoneticGlyph(char16_t unit);

// Name under which the picture of `unit` is registered with a view host,
// relative to the picture folder: "fonts/" + decimal value + ".png".
std::u16string phoneticPictureName(char16_t unit);

// Replaces the text of the first phonetic span of `page` by picture
// references (`<img src="fonts\601.png" />`), ";" by "&nbsp;", and drops
// every other unit; the opening tag becomes kPhoneticSpanShown. A page
// without the span, or without "</span>" behind it, stays unchanged.
void replacePhoneticSpan(std::string& page);
void replacePhoneticSpan(std::u16string& page);

// The two picture sets, one per screen class. Each is drawn for one
// resolution with the page text's own font and size there (9 points), so a
// set shown at its resolution is neither stretched nor blurred and matches
// the text beside it. The small set lies under the names the pages use;
// the big one in a folder of its own below it.
struct PhoneticSet {
  const char* folder;  // relative to the picture folder
  int dpi;             // the resolution it is drawn for
};
inline constexpr PhoneticSet kSmallPhoneticSet{"fonts/", 96};
inline constexpr PhoneticSet kBigPhoneticSet{"fonts/big/", 192};

// Pixel size of the page text at `dpi` (9 points, rounded as the handset
// rounds): the size each set's characters are drawn at.
constexpr int phoneticPixelSize(int dpi) { return (9 * dpi + 36) / 72; }

// File of the picture of `unit` in `set`, relative to the picture folder.
std::u16string phoneticPictureFile(char16_t unit, const PhoneticSet& set);

// Registers the 75 pictures of the screen class's set with a view host,
// under the names the pages use: calls `host.registerPicture(name, file,
// dpi)` once per glyph, in table order. The host loads each file from its
// picture folder and skips files that fail.
template <class Host>
void registerPhoneticPictures(Host& host, bool bigScreen) {
  const PhoneticSet& set = bigScreen ? kBigPhoneticSet : kSmallPhoneticSet;
  for (char16_t unit : PhoneticGlyphs)
    host.registerPicture(phoneticPictureName(unit), phoneticPictureFile(unit, set), set.dpi);
}

}  // namespace lexora
