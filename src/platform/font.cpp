// The font engine: FreeType typefaces, the per-character fallback chain and
// the glyph cache.
#include "platform/font.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>

#include "platform/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace platform::gdi {
namespace {

enum Slot { kLatin = 0, kLatinBold = 1, kCjk = 2, kSlots = 3 };

std::atomic<int> gSystemDpi{96};

// Glyph pictures wider or taller than this are not kept (only absurd font
// sizes or broken fonts make them).
constexpr int kMaxGlyphSide = 2048;

// One process-wide engine behind a mutex: FreeType faces are not safe to
// use from two threads at once, and the cache is shared.
class Engine {
public:
  Engine() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    open(defaultFontFiles());
  }

  std::mutex mutex;

  // Replaces the typefaces; returns how many opened.
  int open(const FontFiles& files) {
    for (FT_Face& f : faces_) {
      if (f) FT_Done_Face(f);
      f = nullptr;
    }
    cache_.clear();
    metrics_.clear();
    const std::string* paths[kSlots] = {&files.latin, &files.latinBold, &files.cjk};
    int opened = 0;
    for (int i = 0; i < kSlots; ++i) {
      if (!library_ || paths[i]->empty()) continue;
      if (FT_New_Face(library_, paths[i]->c_str(), 0, &faces_[i]) != 0) faces_[i] = nullptr;
      else if (!FT_IS_SCALABLE(faces_[i])) FT_Done_Face(faces_[i]), faces_[i] = nullptr;
      else ++opened;
    }
    return opened;
  }

  // Vertical metrics come from the first typeface of the Latin chain, as
  // a system font's do when other typefaces fill in its missing glyphs
  // (Zen Hei's ideographs sit well inside DejaVu's ascent and descent).
  FontMetrics metrics(const Font& font) {
    unsigned key = static_cast<unsigned>(font.pixelSize()) * 2 + (font.bold() ? 1 : 0);
    for (const auto& [k, m] : metrics_)
      if (k == key) return m;
    FontMetrics m;
    for (FT_Face face : chain(U'x', font)) {
      if (!face || !setSize(face, font.pixelSize())) continue;
      m.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
      m.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
      break;
    }
    if (m.ascent + m.descent == 0) {  // no typeface at all: keep layouts sane
      m.ascent = font.pixelSize() * 4 / 5;
      m.descent = font.pixelSize() - m.ascent;
    }
    m.height = m.ascent + m.descent;
    const Glyph* x = glyph(U'x', font);
    m.averageWidth = x ? x->advance : font.pixelSize() / 2;
    if (metrics_.size() >= 64) metrics_.clear();  // a handful of sizes are in use
    metrics_.emplace_back(key, m);
    return m;
  }

  // The cached glyph of a character, rendering it on a miss. Never null
  // unless no typeface opened. The pointer is valid until the next call.
  const Glyph* glyph(char32_t cp, const Font& font) {
    GlyphKey key = glyphKey(cp, font.pixelSize(), font.bold());
    if (const Glyph* g = cache_.find(key)) return g;
    Glyph g;
    if (!render(cp, font, g)) return nullptr;
    return cache_.insert(key, std::move(g));
  }

  const GlyphCache& cache() const { return cache_; }

private:
  // The typefaces to try for a character, in order.
  std::array<FT_Face, 2> chain(char32_t cp, const Font& font) const {
    FT_Face latin = font.bold() && faces_[kLatinBold] ? faces_[kLatinBold] : faces_[kLatin];
    if (!latin) latin = faces_[kLatinBold];
    if (isCjk(cp)) return {faces_[kCjk], latin};
    return {latin, faces_[kCjk]};
  }

  static bool setSize(FT_Face face, int px) {
    if (face->size && face->size->metrics.y_ppem == px) return true;
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) == 0;
  }

  // Renders the character from the first typeface of its chain that has
  // it, or the first typeface's "missing" box. Bold fonts drawn from a
  // regular typeface are emboldened.
  bool render(char32_t cp, const Font& font, Glyph& out) {
    auto chainFaces = chain(cp, font);
    FT_Face face = nullptr;
    FT_UInt index = 0;
    for (FT_Face f : chainFaces) {
      if (!f) continue;
      if (!face) face = f;  // the missing box comes from the first
      if (FT_UInt i = FT_Get_Char_Index(f, cp)) {
        face = f, index = i;
        break;
      }
    }
    if (!face || !setSize(face, font.pixelSize())) return false;
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x200B || cp == 0xFEFF) return true;  // nothing to draw
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return true;
    FT_GlyphSlot slot = face->glyph;
    if (font.bold() && face != faces_[kLatinBold]) FT_GlyphSlot_Embolden(slot);
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return true;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return true;
    if (bm.width > kMaxGlyphSide || bm.rows > kMaxGlyphSide) return true;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
      const unsigned char* src = bm.buffer + static_cast<long>(y) * bm.pitch;
      std::copy(src, src + out.width, out.coverage.begin() + static_cast<long>(y) * out.width);
    }
    measureInk(out);
    return true;
  }

  FT_Library library_ = nullptr;
  FT_Face faces_[kSlots] = {nullptr, nullptr, nullptr};
  GlyphCache cache_;
  std::vector<std::pair<unsigned, FontMetrics>> metrics_;
};

// Built on first use and kept to the end of the process, so no thread can
// see it destroyed.
Engine& engine() {
  static Engine* e = new Engine;
  return *e;
}

}  // namespace

FontMetrics Font::metrics() const {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  return e.metrics(*this);
}

int Font::advance(char32_t cp) const {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const Glyph* g = e.glyph(cp, *this);
  return g ? g->advance : 0;
}

bool withGlyph(char32_t cp, const Font& font, const std::function<void(const Glyph&)>& draw) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  const Glyph* g = e.glyph(cp, font);
  if (!g) return false;
  draw(*g);
  return true;
}

std::size_t glyphCacheSize() {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  return e.cache().size();
}

std::size_t glyphCacheBytes() {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  return e.cache().bytes();
}

// 9 points at `dpi`, rounded as the handset's MulDiv does.
Font defaultFont(int dpi) {
  dpi = std::clamp(dpi, 72, 960);
  return Font((9 * dpi + 36) / 72, Weight::Normal);
}

void setSystemDpi(int dpi) { gSystemDpi = std::clamp(dpi, 72, 960); }
Font systemFont() { return defaultFont(gSystemDpi); }

FontFiles defaultFontFiles() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};
}

int useFontFiles(const FontFiles& files) {
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  return e.open(files);
}

bool isCjk(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) ||   // hangul jamo
         (cp >= 0x2E80 && cp <= 0x303F) ||   // radicals, CJK symbols and punctuation
         (cp >= 0x3040 && cp <= 0x9FFF) ||   // kana, bopomofo, ideographs
         (cp >= 0xAC00 && cp <= 0xD7AF) ||   // hangul syllables
         (cp >= 0xF900 && cp <= 0xFAFF) ||   // compatibility ideographs
         (cp >= 0xFE30 && cp <= 0xFE4F) ||   // compatibility forms
         (cp >= 0xFF00 && cp <= 0xFFEF) ||   // full-width forms
         (cp >= 0x20000 && cp <= 0x3FFFF);   // supplementary ideographs
}

}  // namespace platform::gdi
