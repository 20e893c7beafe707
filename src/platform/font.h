// Fonts on FreeType with a fallback chain per character.
//
// A Font is a small value: a pixel size and a weight. Its glyphs come from a
// process-wide set of typefaces: DejaVu Sans (Bold for bold fonts) first for
// Latin, IPA phonetics and everything else, WenQuanYi Zen Hei first for
// Chinese and other CJK characters; a glyph that the first typeface lacks is
// taken from the next. Glyph pictures are kept in a cache of bounded size.
// All functions here may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform::gdi {

enum class Weight { Normal = 400, Bold = 700 };

// Vertical metrics of a font in pixels, from its first Latin typeface.
// height = ascent + descent is the character height (the handset's
// tmHeight) and the line height of text.
struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int averageWidth = 0;  // advance of 'x'
};

class Font {
public:
  Font() = default;
  // A font whose em square is `pixelSize` pixels (1..512; other values are
  // clamped). This is the handset's negative lfHeight.
  Font(int pixelSize, Weight weight) : pixelSize_(clampSize(pixelSize)), weight_(weight) {}

  int pixelSize() const { return pixelSize_; }
  Weight weight() const { return weight_; }
  bool bold() const { return weight_ == Weight::Bold; }
  FontMetrics metrics() const;
  int height() const { return metrics().height; }
  // Advance width in pixels of one character; 0 for control characters.
  int advance(char32_t cp) const;

  friend bool operator==(const Font&, const Font&) = default;

private:
  static int clampSize(int px) { return px < 1 ? 1 : (px > 512 ? 512 : px); }
  int pixelSize_ = 12;
  Weight weight_ = Weight::Normal;
};

// The handset's system font, 9 points, at `dpi` dots per inch (72..960).
Font defaultFont(int dpi);

// The font that a new Dc uses: defaultFont at the DPI set here (96 until the
// display sets the device's DPI at start-up).
void setSystemDpi(int dpi);
Font systemFont();

// The typeface files. Replacing them empties the glyph cache; a file that
// does not open is left out of the chain (text then draws with the others,
// or not at all when none opens, never failing).
struct FontFiles {
  std::string latin;
  std::string latinBold;
  std::string cjk;
};
FontFiles defaultFontFiles();
// Returns how many of the three files opened.
int useFontFiles(const FontFiles& files);

// True for characters that Zen Hei draws first and between which lines may
// break (line_break.h keeps punctuation off the wrong end of a line): CJK
// ideographs, kana, hangul, CJK punctuation and full-width forms.
bool isCjk(char32_t cp);

}  // namespace platform::gdi
