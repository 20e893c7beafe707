#include "platform/glyph_cache.h"

namespace platform::gdi {

GlyphKey glyphKey(char32_t cp, int pixelSize, bool bold) {
  return (static_cast<GlyphKey>(cp) << 16) | (static_cast<GlyphKey>(pixelSize & 0x7FFF) << 1) | (bold ? 1 : 0);
}

const Glyph* GlyphCache::find(GlyphKey key) {
  auto it = map_.find(key);
  if (it == map_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->second;
}

const Glyph* GlyphCache::insert(GlyphKey key, Glyph glyph) {
  if (auto it = map_.find(key); it != map_.end()) {
    bytes_ -= it->second->second.coverage.size();
    order_.erase(it->second);
    map_.erase(it);
  }
  bytes_ += glyph.coverage.size();
  order_.emplace_front(key, std::move(glyph));
  map_[key] = order_.begin();
  while (order_.size() > 1 && (order_.size() > kMaxGlyphs || bytes_ > kMaxBytes)) {
    bytes_ -= order_.back().second.coverage.size();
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
