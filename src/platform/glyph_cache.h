// Rendered glyph pictures, kept in a least-recently-used cache of bounded
// size. Internal to the gdi module (font.cpp fills it, text drawing reads it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace platform::gdi {

class Font;

// One character at one size: its anti-aliased coverage (0..255, row by
// row), where it sits against the pen position and baseline, and how far
// it moves the pen.
struct Glyph {
  int left = 0;     // from the pen position to the first column
  int top = 0;      // from the baseline up to the first row
  int width = 0;
  int height = 0;
  int advance = 0;  // pixels
  std::vector<std::uint8_t> coverage;
  // Per row, the first covered column and one past the last (0, 0 on a
  // blank row), so drawing passes over the box around the strokes; empty
  // until measured.
  std::vector<std::uint16_t> ink;
};

// Fills in the glyph's ink extents from its coverage.
void measureInk(Glyph& glyph);

using GlyphKey = std::uint64_t;
GlyphKey glyphKey(char32_t cp, int pixelSize, bool bold);

class GlyphCache {
public:
  // Bounds: at most this many glyphs and this many bytes of pictures.
  static constexpr std::size_t kMaxGlyphs = 8192;
  static constexpr std::size_t kMaxBytes = 8u << 20;

  // The glyph, marked as just used; null when absent.
  const Glyph* find(GlyphKey key);
  // Stores the glyph, dropping the least recently used ones beyond the
  // bounds (a single glyph larger than kMaxBytes is still kept alone).
  const Glyph* insert(GlyphKey key, Glyph glyph);
  void clear();
  std::size_t size() const { return map_.size(); }
  std::size_t bytes() const { return bytes_; }

private:
  using Entry = std::pair<GlyphKey, Glyph>;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<GlyphKey, std::list<Entry>::iterator> map_;
  std::size_t bytes_ = 0;
};

// Runs `draw` with the glyph of cp in `font` while the font engine is
// locked; false (and no call) when no typeface is available.
bool withGlyph(char32_t cp, const Font& font, const std::function<void(const Glyph&)>& draw);

// The glyph cache's current number of glyphs and bytes (for tests).
std::size_t glyphCacheSize();
std::size_t glyphCacheBytes();

}  // namespace platform::gdi
