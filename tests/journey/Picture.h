// A screenshot read back from its PNG file, with the few questions a
// journey asks of the pixels: did this rectangle change, how much of it has
// this colour.
#pragma once

#include <string>

#include "platform/gdi.h"
#include "platform/geometry.h"

namespace journey {

class Picture {
public:
  Picture() = default;
  // Loads a PNG file; an empty picture when it cannot be read.
  static Picture load(const std::string& path);

  bool empty() const { return pixels_.empty(); }
  int width() const { return pixels_.width(); }
  int height() const { return pixels_.height(); }
  platform::gdi::Color at(int x, int y) const { return pixels_.pixel(x, y); }

  // Pixels inside `area` (clipped to both pictures) that differ from
  // `other`.
  int changedPixels(const Picture& other, const platform::Rect& area) const;
  // Pixels inside `area` within `tolerance` of `colour` on each channel.
  int pixelsNear(platform::gdi::Color colour, const platform::Rect& area, int tolerance = 8) const;
  // Distinct colours inside `area` (a plain fill has one; text and
  // pictures many).
  int distinctColours(const platform::Rect& area) const;
  // Where `needle` appears inside `area`, drawn at its own size or scaled
  // (1.5× and 2× are tried too, as a big screen may draw pictures): the
  // top-left corner and the size it is drawn at, or x = -1 when nowhere.
  // Its ink (opaque pixels that are not white) must match: a picture's
  // white margin may be drawn over by what lies next to it, and scaled
  // edges blend, so each ink pixel may differ a little and a few may miss.
  struct Found {
    int x = -1, y = -1, width = 0, height = 0;
  };
  Found find(const Picture& needle, const platform::Rect& area) const;
  // Writes the picture (for a failing journey's record).
  bool save(const std::string& path) const;

private:
  platform::Rect clip(const platform::Rect& area) const;
  platform::gdi::Surface pixels_{0, 0};
};

}  // namespace journey
