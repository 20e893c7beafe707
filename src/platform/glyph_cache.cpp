/*
 * Glyphs sit in a list ordered by last use, and a hash map leads from each key to its list node.
 * List, map and byte count must change together. A returned pointer refers into a node, so it
 * survives reordering but not eviction, replacement or clear().
 */
#include "platform/glyph_cache.h"

#include <algorithm>

namespace platform::gdi {

GlyphKey glyphKey(char32_t cp, int pixelSize, bool bold) {
  // Bold is bit 0, the size bits 1 to 15, the character from bit 16: 'A' at size 20, bold, gives
  // 0x410029.
  return (static_cast<GlyphKey>(cp) << 16) | (static_cast<GlyphKey>(pixelSize & 0x7FFF) << 1) | (bold ? 1 : 0);
}

void measureInk(Glyph& g) {
  g.ink.assign(2 * static_cast<std::size_t>(std::max(g.height, 0)), 0);
  for (int y = 0; y < g.height; ++y) {
    const std::uint8_t* row = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
    int begin = 0, end = g.width;
    while (begin < end && row[begin] == 0) ++begin;
    while (end > begin && row[end - 1] == 0) --end;
    if (begin == end) continue;
    g.ink[2 * y] = static_cast<std::uint16_t>(begin);
    g.ink[2 * y + 1] = static_cast<std::uint16_t>(end);
  }
}

namespace {
// What a glyph holds in pictures: its coverage and its ink extents.
std::size_t bytesOf(const Glyph& g) { return g.coverage.size() + g.ink.size() * sizeof(std::uint16_t); }
}  // namespace

const Glyph* GlyphCache::find(GlyphKey key) {
  auto it = map_.find(key);
  if (it == map_.end()) return nullptr;
  // Splicing relinks the node without moving it, so the iterator in the map stays valid.
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->second;
}

const Glyph* GlyphCache::insert(GlyphKey key, Glyph glyph) {
  if (auto it = map_.find(key); it != map_.end()) {
    bytes_ -= bytesOf(it->second->second);
    order_.erase(it->second);
    map_.erase(it);
  }
  bytes_ += bytesOf(glyph);
  order_.emplace_front(key, std::move(glyph));
  map_[key] = order_.begin();
  // Stopping at one entry spares the glyph just added at the front, whose address is returned.
  while (order_.size() > 1 && (order_.size() > kMaxGlyphs || bytes_ > kMaxBytes)) {
    bytes_ -= bytesOf(order_.back().second);
    map_.erase(order_.back().first);
    order_.pop_back();
  }
  return &order_.front().second;
}

void GlyphCache::clear() {
  order_.clear();
  map_.clear();
  bytes_ = 0;
}

}  // namespace platform::gdi
