/*
 * Rasterises shapes given as distance functions onto a grid of float colours. Each shape helper
 * returns a closure yielding the signed distance at a point, and unite and subtract wrap such
 * closures into new ones. Canvas::paint turns the distance into coverage, asks the shader for a
 * colour and passes both to blend, which updates the pixel. Later paints therefore lie over
 * earlier ones.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace lexora::assets {

Colour rgb(int r, int g, int b, float alpha) { return {r / 255.f, g / 255.f, b / 255.f, alpha}; }

Colour mix(Colour from, Colour to, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
          from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Canvas::Canvas(int width, int height, Colour background)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      pixels_(static_cast<size_t>(width_) * height_, background) {}

// "Over" compositing with straight alpha.
void Canvas::blend(int x, int y, Colour c, float coverage) {
  // Drawing may run past the edges, because pixels outside the canvas are dropped here.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float a = std::clamp(c.a * coverage, 0.f, 1.f);
  if (a <= 0) return;
  Colour& d = pixels_[static_cast<size_t>(y) * width_ + x];
  float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  // Dividing by the new alpha keeps the colour straight. Over a fully transparent pixel d.a is 0,
  // so the source colour comes out unchanged and the hidden background colour does not tint soft
  // edges.
  auto channel = [&](float s, float dst) { return (s * a + dst * d.a * (1 - a)) / outA; };
  d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
}

void Canvas::paint(const Distance& shape, const Shader& shader) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // An edge through the pixel centre gives half coverage, a distance of -0.2 gives 0.7, and
      // from 0.5 outwards nothing is painted.
      float coverage = std::clamp(0.5f - shape(px, py), 0.f, 1.f);
      if (coverage > 0) blend(x, y, shader(px, py), coverage);
    }
}

void Canvas::paint(const Distance& shape, Colour colour) {
  paint(shape, [colour](float, float) { return colour; });
}

std::vector<uint8_t> Canvas::rgba() const {
  std::vector<uint8_t> out;
  out.reserve(pixels_.size() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  for (const Colour& c : pixels_) {
    out.push_back(byte(c.r));
    out.push_back(byte(c.g));
    out.push_back(byte(c.b));
    out.push_back(byte(c.a));
  }
  return out;
}

Distance roundedBox(float left, float top, float right, float bottom, float radius) {
  float cx = (left + right) / 2, cy = (top + bottom) / 2;
  float hx = (right - left) / 2, hy = (bottom - top) / 2;
  radius = std::min({radius, hx, hy});
  return [=](float x, float y) {
    // For a 0..10 square with radius 2, the point (12, 5) has qx = 4 and qy = -3, so the result is
    // 4 + 0 - 2 = 2.
    float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
  };
}

Distance circle(float cx, float cy, float radius) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance ring(float cx, float cy, float radius, float thickness) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - thickness / 2; };
}

Distance segment(float x1, float y1, float x2, float y2, float thickness) {
  return [=](float x, float y) {
    float dx = x2 - x1, dy = y2 - y1;
    float len2 = dx * dx + dy * dy;
    // Holding t to 0..1 rounds the ends; equal end points give a dot.
    float t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.f, 1.f) : 0.f;
    return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) - thickness / 2;
  };
}

// Signed distance to a simple polygon: the distance to the nearest edge,
// negative when the point is inside (even-odd rule).
Distance polygon(std::vector<std::pair<float, float>> pts) {
  return [pts](float x, float y) {
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, which includes the closing edge. With no points the
    // loop is skipped and the large distance paints nothing.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      auto [xi, yi] = pts[i];
      auto [xj, yj] = pts[j];
      float ex = xj - xi, ey = yj - yi;
      float len2 = ex * ex + ey * ey;
      float t = len2 > 0 ? std::clamp(((x - xi) * ex + (y - yi) * ey) / len2, 0.f, 1.f) : 0.f;
      best = std::min(best, std::hypot(x - (xi + t * ex), y - (yi + t * ey)));
      // The first test holds only when yi and yj differ, so the division is never by zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Distance unite(Distance a, Distance b) {
  return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Distance subtract(Distance from, Distance cut) {
  return [from, cut](float x, float y) { return std::max(from(x, y), -cut(x, y)); };
}

Shader verticalGradient(Colour top, Colour bottom, float y0, float y1) {
  // Rows beyond y0..y1 keep the end colours because mix clamps t.
  return [=](float, float y) { return mix(top, bottom, y1 > y0 ? (y - y0) / (y1 - y0) : 0.f); };
}

}  // namespace lexora::assets
