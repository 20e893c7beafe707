// The fonts the generator draws with: DejaVu Sans (Latin and phonetic
// symbols) and WenQuanYi Zen Hei (Chinese), read from their fixed Debian
// paths. Text is drawn with FreeType's anti-aliased rendering; each
// character comes from the first font that has it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <string_view>

#include "Canvas.h"

namespace lexora::assets {

class Fonts {
public:
  enum Weight { Regular, Bold };

  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Opens the fonts; on failure `error` names the missing file and the
  // Debian package that ships it.
  bool open(std::string& error);

  // Width in pixels of `text` (UTF-8) at `pixelSize`.
  float measure(std::string_view text, int pixelSize, Weight weight = Regular);

  // Draws `text` with its baseline starting at (x, baseline).
  void draw(Canvas& canvas, std::string_view text, int pixelSize, float x, float baseline,
            Colour colour, Weight weight = Regular);

  // Draws `text` centred in the box, vertically by the Chinese font's
  // ascent and descent so that mixed text sits level.
  void drawCentred(Canvas& canvas, std::string_view text, int pixelSize, float left, float top,
                   float right, float bottom, Colour colour, Weight weight = Regular);

  // Ink box of one character at `pixelSize` in DejaVu Sans, relative to the
  // pen position on the baseline (y grows downwards), and its advance.
  struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    float advance = 0;
    bool present = false;
  };
  Box latinBox(char32_t cp, int pixelSize);
  // Ascent and descent of DejaVu Sans's line at `pixelSize`, whole pixels
  // rounded up, as the program's text engine measures its lines.
  void latinLine(int pixelSize, int& ascent, int& descent);

private:
  // The face for `cp` set to `pixelSize`, and the glyph index in it.
  FT_Face faceFor(char32_t cp, int pixelSize, Weight weight, FT_UInt& glyph);

  FT_Library library_ = nullptr;
  FT_Face latin_ = nullptr, latinBold_ = nullptr, chinese_ = nullptr;
};

}  // namespace lexora::assets
