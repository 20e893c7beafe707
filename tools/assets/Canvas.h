// A small RGBA drawing surface for the picture generator.
//
// Shapes are given as signed distance functions (negative inside, in
// pixels); painting turns the distance into anti-aliased coverage, so every
// outline is smooth without supersampling.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lexora::assets {

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};

// Colour from 8-bit channels.
Colour rgb(int r, int g, int b, float alpha = 1.0f);
// Linear mix: t = 0 gives `from`, t = 1 gives `to`.
Colour mix(Colour from, Colour to, float t);

using Distance = std::function<float(float x, float y)>;
using Shader = std::function<Colour(float x, float y)>;

class Canvas {
public:
  // Largest side accepted; the generator's pictures are far smaller.
  static constexpr int kMaxSide = 4096;

  Canvas(int width, int height, Colour background = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  Colour at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Paints the inside of `shape` with `shader`, blended over what is there.
  void paint(const Distance& shape, const Shader& shader);
  void paint(const Distance& shape, Colour colour);

  // Blends `colour` over one pixel with the given coverage (0..1).
  void blend(int x, int y, Colour colour, float coverage);

  // 8-bit RGBA rows, top to bottom.
  std::vector<uint8_t> rgba() const;

private:
  int width_, height_;
  std::vector<Colour> pixels_;
};

// Distance functions of the shapes the pictures use. Coordinates are pixel
// centres (the pixel x covers x .. x+1, its centre is x + 0.5).
Distance roundedBox(float left, float top, float right, float bottom, float radius);
Distance circle(float cx, float cy, float radius);
Distance ring(float cx, float cy, float radius, float thickness);
Distance segment(float x1, float y1, float x2, float y2, float thickness);
Distance polygon(std::vector<std::pair<float, float>> points);
Distance unite(Distance a, Distance b);
Distance subtract(Distance from, Distance cut);

// A shader that runs from `top` to `bottom` colour down the rows y0..y1.
Shader verticalGradient(Colour top, Colour bottom, float y0, float y1);

}  // namespace lexora::assets
