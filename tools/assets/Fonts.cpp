/*
 * Measures UTF-8 text and draws it on a Canvas with FreeType faces. open has to succeed first,
 * because the other methods use the faces it loads. Text is split into code points, faceFor picks
 * and sizes a face for each, and the glyph's advance moves the pen. measure adds up the same
 * advances, which is how drawCentred finds its starting x. The faces are shared state, so their
 * pixel size is set anew before glyphs are loaded.
 */
#include "Fonts.h"

#include <cmath>


namespace lexora::assets {

namespace {

constexpr const char* kLatinPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLatinBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kChinesePath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// Code points of a UTF-8 text (the generator's own texts, all well formed;
// a stray byte is taken as it stands).
std::u32string codePoints(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The lead byte keeps 5, 4 or 3 payload bits when 1, 2 or 3 bytes follow, and each of those
    // adds 6. E4 B8 AD gives 4, then 0x138, then 0x4E2D.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    size_t j = i + 1;
    for (; j < text.size() && j <= i + extra; ++j) cp = (cp << 6) | (text[j] & 0x3F);
    out += cp;
    i = j;
  }
  return out;
}

}  // namespace

// Faces are released before the library they belong to. The null checks cover an object that was
// never opened or whose open stopped half way.
Fonts::~Fonts() {
  for (FT_Face face : {latin_, latinBold_, chinese_})
    if (face) FT_Done_Face(face);
  if (library_) FT_Done_FreeType(library_);
}

bool Fonts::open(std::string& error) {
  if (FT_Init_FreeType(&library_) != 0) {
    error = "FreeType cannot start";
    return false;
  }
  struct Want {
    const char* path;
    const char* package;
    FT_Face* face;
  };
  for (const Want& w : {Want{kLatinPath, "fonts-dejavu-core", &latin_},
                        Want{kLatinBoldPath, "fonts-dejavu-core", &latinBold_},
                        Want{kChinesePath, "fonts-wqy-zenhei", &chinese_}}) {
    if (FT_New_Face(library_, w.path, 0, w.face) != 0) {
      error = std::string("font file missing or unreadable: ") + w.path + " (install the Debian package " +
              w.package + ")";
      return false;
    }
  }
  return true;
}

FT_Face Fonts::faceFor(char32_t cp, int pixelSize, Weight weight, FT_UInt& glyph) {
  FT_Face first = weight == Bold ? latinBold_ : latin_;
  for (FT_Face face : {first, chinese_}) {
    // Index 0 is FreeType's missing glyph, so it sends the search on to the Chinese face, which
    // serves both weights.
    glyph = FT_Get_Char_Index(face, cp);
    if (glyph != 0) {
      FT_Set_Pixel_Sizes(face, 0, pixelSize);
      return face;
    }
  }
  // Neither face has the character, so the first one is returned with glyph 0 and its
  // missing-glyph mark is used.
  FT_Set_Pixel_Sizes(first, 0, pixelSize);
  glyph = 0;
  return first;
}

float Fonts::measure(std::string_view text, int pixelSize, Weight weight) {
  float width = 0;
  for (char32_t cp : codePoints(text)) {
    FT_UInt glyph;
    FT_Face face = faceFor(cp, pixelSize, weight, glyph);
    // Advances are in 64ths of a pixel, so 640 adds 10.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) width += face->glyph->advance.x / 64.f;
  }
  return width;
}

void Fonts::draw(Canvas& canvas, std::string_view text, int pixelSize, float x, float baseline,
                 Colour colour, Weight weight) {
  float pen = x;
  for (char32_t cp : codePoints(text)) {
    FT_UInt glyph;
    FT_Face face = faceFor(cp, pixelSize, weight, glyph);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bm = face->glyph->bitmap;
    // The pen stays fractional and is rounded per glyph, so rounding errors do not add up along
    // the line.
    int ox = static_cast<int>(std::lround(pen)) + face->glyph->bitmap_left;
    int oy = static_cast<int>(std::lround(baseline)) - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col) {
        float coverage = bm.buffer[row * bm.pitch + col] / 255.f;
        if (coverage > 0) canvas.blend(ox + static_cast<int>(col), oy + static_cast<int>(row), colour, coverage);
      }
    pen += face->glyph->advance.x / 64.f;
  }
}

void Fonts::drawCentred(Canvas& canvas, std::string_view text, int pixelSize, float left, float top,
                        float right, float bottom, Colour colour, Weight weight) {
  float width = measure(text, pixelSize, weight);
  // The visible body of Chinese and Latin capitals spans about 0.8 of the
  // pixel size above the baseline in both fonts.
  float baseline = (top + bottom) / 2 + pixelSize * 0.36f;
  // Text wider than the box overhangs both sides equally.
  draw(canvas, text, pixelSize, (left + right - width) / 2, baseline, colour, weight);
}

Fonts::Box Fonts::latinBox(char32_t cp, int pixelSize) {
  Box box;
  FT_UInt glyph = FT_Get_Char_Index(latin_, cp);
  // A box with present still false tells the caller that the glyph is absent; the Chinese face is
  // not tried.
  if (glyph == 0) return box;
  FT_Set_Pixel_Sizes(latin_, 0, pixelSize);
  if (FT_Load_Glyph(latin_, glyph, FT_LOAD_DEFAULT) != 0) return box;
  if (FT_Render_Glyph(latin_->glyph, FT_RENDER_MODE_NORMAL) != 0) return box;
  const FT_GlyphSlot slot = latin_->glyph;
  box.left = slot->bitmap_left;
  box.top = -slot->bitmap_top;
  box.right = slot->bitmap_left + static_cast<int>(slot->bitmap.width);
  box.bottom = box.top + static_cast<int>(slot->bitmap.rows);
  box.advance = slot->advance.x / 64.f;
  box.present = true;
  return box;
}

void Fonts::latinLine(int pixelSize, int& ascent, int& descent) {
  FT_Set_Pixel_Sizes(latin_, 0, pixelSize);
  // Adding 63 before the shift rounds 64ths up: 700 gives 11 and 640 gives 10. The descender is
  // negative below the baseline, so its sign is flipped first.
  ascent = static_cast<int>((latin_->size->metrics.ascender + 63) >> 6);
  descent = static_cast<int>((-latin_->size->metrics.descender + 63) >> 6);
}

}  // namespace lexora::assets
