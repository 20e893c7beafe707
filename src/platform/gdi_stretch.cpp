#include "platform/gdi_stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::gdi {
namespace {

// Bounds of what is kept, per thread: copies and sources of at most
// 256 x 256 pixels, at most 64 copies and 2 MiB in all (sources included);
// the least recently used go first.
constexpr int kMostSide = 256;
constexpr std::size_t kMostEntries = 64;
constexpr std::size_t kMostBytes = 2u << 20;

struct Entry {
  const Surface* source = nullptr;
  int sourceWidth = 0, sourceHeight = 0;
  std::vector<Color> sourcePixels;  // to tell that the source is unchanged
  Surface copy;
  std::uint64_t lastUse = 0;
  std::size_t bytes() const {
    return (sourcePixels.size() + static_cast<std::size_t>(copy.width()) * copy.height()) * sizeof(Color);
  }
};

struct Cache {
  std::vector<Entry> entries;
  std::size_t bytes = 0;
  std::uint64_t clock = 0;
  bool making = false;  // a copy is being drawn: its own stretch is not looked up
};

Cache& cache() {
  thread_local Cache c;
  return c;
}

bool sameSource(const Entry& e, const Surface& src) {
  return e.source == &src && e.sourceWidth == src.width() && e.sourceHeight == src.height() &&
         std::memcmp(e.sourcePixels.data(), src.data(), e.sourcePixels.size() * sizeof(Color)) == 0;
}

void evictFor(Cache& c, std::size_t room) {
  while (!c.entries.empty() && (c.entries.size() >= kMostEntries || c.bytes + room > kMostBytes)) {
    auto oldest = std::min_element(c.entries.begin(), c.entries.end(),
                                   [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    c.bytes -= oldest->bytes();
    c.entries.erase(oldest);
  }
}

}  // namespace

// Blending a sample onto a transparent pixel stores the sample itself
// (colour and alpha; a fully transparent one as transparent black, which
// blends to nothing either way), so the copy holds exactly what the stretch
// would blend at each destination pixel.
const Surface* stretchedCopy(const Surface& src, int width, int height) {
  Cache& c = cache();
  if (c.making || width <= 0 || height <= 0 || width > kMostSide || height > kMostSide || src.empty() ||
      src.width() > kMostSide || src.height() > kMostSide)
    return nullptr;
  ++c.clock;
  for (Entry& e : c.entries) {
    if (e.copy.width() != width || e.copy.height() != height || !sameSource(e, src)) continue;
    e.lastUse = c.clock;
    return &e.copy;
  }
  Entry e;
  e.source = &src;
  e.sourceWidth = src.width();
  e.sourceHeight = src.height();
  e.sourcePixels.assign(src.data(), src.data() + static_cast<std::size_t>(src.width()) * src.height());
  e.copy = Surface(width, height, kTransparent);
  c.making = true;
  Dc dc(e.copy, {0, 0}, e.copy.bounds());
  dc.alphaBlend(src, src.bounds(), e.copy.bounds(), 255, true, Filter::Bilinear);
  c.making = false;
  e.lastUse = c.clock;
  evictFor(c, e.bytes());
  c.bytes += e.bytes();
  c.entries.push_back(std::move(e));
  return &c.entries.back().copy;
}

}  // namespace platform::gdi
