#include "journey/Picture.h"

#include <cstdlib>
#include <set>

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

bool Picture::save(const std::string& path) const { return !empty() && platform::image::savePng(pixels_, path); }

}  // namespace journey
