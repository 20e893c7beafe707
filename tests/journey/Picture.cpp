/*
 * Answers questions about a loaded image by walking its pixels row by row. The rectangle given is
 * first cut to the image, so the pixel reads stay in range and an area wholly outside yields zero
 * or no match. The search for one picture within another collects the needle's ink once, then
 * tries positions at rising scales and stops at the first fit.
 */
#include "journey/Picture.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "platform/image.h"

namespace journey {

using platform::Rect;
using platform::gdi::Color;

Picture Picture::load(const std::string& path) {
  Picture p;
  if (auto bitmap = platform::image::loadFile(path)) p.pixels_ = std::move(*bitmap);
  return p;
}

Rect Picture::clip(const Rect& area) const { return area.intersect({0, 0, width(), height()}); }

int Picture::changedPixels(const Picture& other, const Rect& area) const {
  // Pixels that only one picture has are not counted, so a difference in size alone gives 0.
  Rect r = clip(area).intersect(other.clip(area));
  int changed = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (!(at(x, y) == other.at(x, y))) ++changed;
  return changed;
}

int Picture::pixelsNear(Color colour, const Rect& area, int tolerance) const {
  Rect r = clip(area);
  int near = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      Color c = at(x, y);
      if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
          std::abs(c.b - colour.b) <= tolerance)
        ++near;
    }
  return near;
}

int Picture::distinctColours(const Rect& area) const {
  Rect r = clip(area);
  std::set<unsigned> seen;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      Color c = at(x, y);
      seen.insert(static_cast<unsigned>(c.r) << 16 | static_cast<unsigned>(c.g) << 8 | c.b);
    }
  return static_cast<int>(seen.size());
}

namespace {

bool near(Color a, Color b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace

Picture::Found Picture::find(const Picture& needle, const Rect& area) const {
  struct Ink { int x, y; Color c; };
  std::vector<Ink> ink;
  for (int y = 0; y < needle.height(); ++y)
    for (int x = 0; x < needle.width(); ++x) {
      Color n = needle.at(x, y);
      if (n.a == 255 && !(n.r > 240 && n.g > 240 && n.b > 240)) ink.push_back({x, y, n});
    }
  // Without ink no position could miss, and the first one tried would pass as a match.
  if (ink.empty()) return {};
  Rect r = clip(area);
  // Scales are in halves to stay in integers: 2, 3, 4 mean 1×, 1.5×, 2×. Own size goes first and
  // must match exactly; with 40 ink pixels the larger scales allow 5 misses, with fewer than 8
  // none.
  for (int scaleTimesTwo : {2, 3, 4}) {
    const int w = needle.width() * scaleTimesTwo / 2, h = needle.height() * scaleTimesTwo / 2;
    const int tolerance = scaleTimesTwo == 2 ? 0 : 48;
    const std::size_t allowedMisses = scaleTimesTwo == 2 ? 0 : ink.size() / 8;
    for (int top = r.top; top + h <= r.bottom; ++top)
      for (int left = r.left; left + w <= r.right; ++left) {
        std::size_t misses = 0;
        for (const Ink& i : ink) {
          // The centre of the needle pixel where the drawing put it.
          int x = left + (2 * i.x + 1) * scaleTimesTwo / 4, y = top + (2 * i.y + 1) * scaleTimesTwo / 4;
          if (!near(i.c, at(x, y), tolerance) && ++misses > allowedMisses) break;
        }
        if (misses <= allowedMisses) return {left, top, w, h};
      }
  }
  return {};
}

bool Picture::save(const std::string& path) const { return !empty() && platform::image::savePng(pixels_, path); }

}  // namespace journey
