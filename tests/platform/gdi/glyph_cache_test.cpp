// The glyph cache stays within its bounds and keeps what was used last.
#include <gtest/gtest.h>

#include "platform/font.h"
#include "platform/glyph_cache.h"

namespace {

using namespace platform::gdi;

// Checks the ink spans of glyph rows, the cache's limits on count and bytes, and its rule that the
// least recently used glyph goes first. This helper makes a one-row glyph with exactly the asked
// number of coverage bytes, so a test can reach either limit on its own. The last test fills the
// engine's own cache through a font.
Glyph glyphOfBytes(std::size_t bytes) {
  Glyph g;
  g.width = static_cast<int>(bytes);
  g.height = 1;
  g.coverage.assign(bytes, 255);
  return g;
}

// Per row, the first covered column and one past the last; a blank row
// has none.
TEST(GlyphInk, EachRowFromItsFirstToItsLastCoveredColumn) {
  Glyph g;
  g.width = 5;
  g.height = 4;
  g.coverage = {0, 0, 0, 0, 0,     //
                0, 9, 0, 200, 0,   //
                255, 0, 0, 0, 1,   //
                0, 0, 0, 0, 7};
  measureInk(g);
  // Two numbers per row: row 1 has cover in columns 1 and 3, giving 1, 4 with the gap inside.
  EXPECT_EQ(g.ink, (std::vector<std::uint16_t>{0, 0, 1, 4, 0, 5, 4, 5}));
}

TEST(GlyphCache, BoundedInCountAndBytes) {
  GlyphCache cache;
  for (char32_t c = 0; c < GlyphCache::kMaxGlyphs + 500; ++c) cache.insert(glyphKey(c, 12, false), glyphOfBytes(4));
  EXPECT_EQ(cache.size(), GlyphCache::kMaxGlyphs);
  EXPECT_EQ(cache.bytes(), GlyphCache::kMaxGlyphs * 4);
  EXPECT_EQ(cache.find(glyphKey(0, 12, false)), nullptr);  // the oldest went first
  EXPECT_NE(cache.find(glyphKey(GlyphCache::kMaxGlyphs + 499, 12, false)), nullptr);

  cache.clear();
  // Just over a quarter of the limit, so three fit and four do not: with a limit of 100, each
  // takes 26, and 78 fits but 104 does not.
  const std::size_t big = GlyphCache::kMaxBytes / 4 + 1;
  for (char32_t c = 0; c < 8; ++c) cache.insert(glyphKey(c, 12, false), glyphOfBytes(big));
  EXPECT_LE(cache.bytes(), GlyphCache::kMaxBytes);
  EXPECT_EQ(cache.size(), 3u);
}

TEST(GlyphCache, FindMakesAGlyphRecentAndKeysTellSizesApart) {
  GlyphCache cache;
  cache.insert(glyphKey(U'a', 12, false), glyphOfBytes(1));
  // Starting at 1 leaves room for the 'a', so the cache is exactly full and nothing has been
  // evicted yet.
  for (char32_t c = 1; c < GlyphCache::kMaxGlyphs; ++c) cache.insert(glyphKey(c + 0x4E00, 12, false), glyphOfBytes(1));
  ASSERT_NE(cache.find(glyphKey(U'a', 12, false)), nullptr);  // now the most recent
  cache.insert(glyphKey(U'b', 12, false), glyphOfBytes(1));
  EXPECT_NE(cache.find(glyphKey(U'a', 12, false)), nullptr);
  // Once 'a' was found, this became the oldest entry, so inserting 'b' pushed it out.
  EXPECT_EQ(cache.find(glyphKey(0x4E01, 12, false)), nullptr);
  EXPECT_NE(glyphKey(U'a', 12, false), glyphKey(U'a', 13, false));
  EXPECT_NE(glyphKey(U'a', 12, false), glyphKey(U'a', 12, true));
  EXPECT_NE(glyphKey(0x10FFFF, 512, true), glyphKey(0x10FFFE, 512, true));
}

TEST(GlyphCache, TheEngineCacheStaysBoundedOverManyCharacters) {
  const Font f(12, Weight::Normal);
  for (char32_t c = 0x4E00; c < 0x4E00 + GlyphCache::kMaxGlyphs + 200; ++c) f.advance(c);
  EXPECT_LE(glyphCacheSize(), GlyphCache::kMaxGlyphs);
  EXPECT_LE(glyphCacheBytes(), GlyphCache::kMaxBytes);
  EXPECT_GT(f.advance(U'x'), 0);
}

}  // namespace
