// Small helpers for pixel checks on test surfaces.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/gdi.h"

namespace gditest {

using platform::gdi::Color;
using platform::gdi::Surface;

inline std::string describe(Color c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Channels equal within `tolerance`.
inline bool near(Color a, Color b, int tolerance = 1) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The first pixel whose colour differs from what `expected` says, as text;
// empty when every pixel matches.
inline std::string firstMismatch(const Surface& s, const std::function<Color(int, int)>& expected) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.pixel(x, y) != expected(x, y))
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + describe(s.pixel(x, y)) +
               " expected " + describe(expected(x, y));
  return {};
}

}  // namespace gditest
