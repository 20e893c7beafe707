// Drawing: RGBA surfaces, bitmaps, rounded regions and the device context.
//
// A Surface owns its pixels (straight, not premultiplied, alpha). A Dc draws
// onto a surface on behalf of one window: every coordinate given to a Dc is
// relative to the window's top-left corner (`origin` in surface coordinates),
// and nothing is ever written outside the clip rectangle (surface
// coordinates) nor outside the optional clip region (window coordinates).
// Colours with alpha below 255 are blended over what is already there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/geometry.h"

namespace platform::gdi {

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// An opaque colour, as the handset's RGB(r, g, b).
constexpr Color rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}
inline constexpr Color kTransparent{0, 0, 0, 0};
inline constexpr Color kWhite = rgb(255, 255, 255);
inline constexpr Color kBlack = rgb(0, 0, 0);

// Width and height of a surface are at most this many pixels each.
inline constexpr int kMaxSurfaceSide = 4096;

// A rectangle of RGBA pixels, row by row, top row first.
class Surface {
public:
  Surface() = default;
  // A surface of the given size filled with `fill`. A size outside
  // 1..kMaxSurfaceSide in either direction gives an empty surface.
  Surface(int width, int height, Color fill = kTransparent);

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {width_, height_}; }
  Rect bounds() const { return {0, 0, width_, height_}; }
  bool empty() const { return pixels_.empty(); }

  Color* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Color* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  Color* data() { return pixels_.data(); }
  const Color* data() const { return pixels_.data(); }

  // Reading outside the surface gives kTransparent; writing there does nothing.
  Color pixel(int x, int y) const;
  void setPixel(int x, int y, Color c);
  void fill(Color c);

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

// A picture loaded from a file (platform/image.h) or made by the program;
// its alpha channel is used when it is drawn.
class Bitmap : public Surface {
public:
  using Surface::Surface;
  explicit Bitmap(Surface s) : Surface(static_cast<Surface&&>(s)) {}
};

// The covered columns [left, right) of one row of a region.
struct Span {
  int left = 0;
  int right = 0;
  bool empty() const { return right <= left; }
};

// A window shape: a rectangle, optionally with rounded corners. Each row is
// covered by one span. A pixel belongs to a rounded corner when its centre
// lies inside the corner ellipse.
class Region {
public:
  Region() = default;  // covers nothing
  static Region rect(const Rect& r);
  // As the handset's rounded-rectangle region: corner ellipses of
  // ellipseWidth x ellipseHeight (clamped to the rectangle's size).
  static Region roundRect(const Rect& r, int ellipseWidth, int ellipseHeight);

  Rect bounds() const { return bounds_; }
  bool empty() const { return bounds_.empty(); }
  bool contains(Point p) const;
  Span rowSpan(int y) const;
  Region offset(int dx, int dy) const;

private:
  Rect bounds_;
  std::vector<int> insets_;  // corner inset of the first (and last) rows
};

// How stretched pictures are sampled.
enum class Filter { Nearest, Bilinear };

// Background of drawn text: left alone, or filled with the background colour.
enum class BkMode { Transparent = 1, Opaque = 2 };

// Text drawing flags, with the handset's values.
inline constexpr unsigned DT_TOP = 0x0000;
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;  // single line only
inline constexpr unsigned DT_BOTTOM = 0x0008;   // single line only
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;  // accepted; '&' is always drawn as is
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// A device context: draws onto `target` for a window whose top-left corner
// is `origin` (surface coordinates), never outside `clip` (surface
// coordinates, cut to the surface).
class Dc {
public:
  Dc(Surface& target, Point origin, Rect clip);

  Surface& target() { return *target_; }
  Point origin() const { return origin_; }
  // The clip rectangle in window coordinates.
  Rect clipBox() const { return clip_.offset(-origin_.x, -origin_.y); }
  // Narrows the clip rectangle (window coordinates).
  void intersectClip(const Rect& r);
  // Restricts drawing to a region given in window coordinates (a copy is
  // kept), as a window shaped by a region is; clearClipRegion lifts it.
  void setClipRegion(const Region& region);
  void clearClipRegion();

  void fillRect(const Rect& r, Color c);
  // A frame of `penWidth` pixels along the inside of the four edges of r.
  void frameRect(const Rect& r, Color c, int penWidth = 1);
  // A line from `from` up to but not including `to`, penWidth pixels thick.
  void line(Point from, Point to, Color c, int penWidth = 1);
  void setPixel(Point p, Color c);

  // Draws src's `srcRect` stretched over `dest`, blended by its alpha.
  void stretchBlit(const Surface& src, const Rect& srcRect, const Rect& dest, Filter filter = Filter::Nearest);
  // Draws the whole of src at `at`, unscaled, blended by its alpha.
  void drawBitmap(const Surface& src, Point at);
  // As the handset's AlphaBlend: src's `srcRect` stretched over `dest`, every
  // pixel weighted by `constantAlpha` (0..255) and, when useSourceAlpha, also
  // by its own alpha.
  void alphaBlend(const Surface& src, const Rect& srcRect, const Rect& dest, int constantAlpha,
                  bool useSourceAlpha = true, Filter filter = Filter::Nearest);
  // Copies src's `srcRect` to `at` unchanged, alpha included (no blending).
  void copyFrom(const Surface& src, const Rect& srcRect, Point at);

  // Text state. A new Dc uses systemFont(), black text, a white background
  // and the transparent background mode.
  Font selectFont(const Font& font);  // returns the previous font
  const Font& font() const { return font_; }
  void setTextColor(Color c) { textColor_ = c; }
  Color textColor() const { return textColor_; }
  void setBkColor(Color c) { bkColor_ = c; }
  Color bkColor() const { return bkColor_; }
  void setBkMode(BkMode m) { bkMode_ = m; }
  BkMode bkMode() const { return bkMode_; }

  // Width of the text on one line and the font's line height.
  Size textExtent(std::u16string_view text) const;
  // As the handset's GetTextExtentExPoint: for every UTF-16 unit, the width
  // of the text up to and including it (both units of a surrogate pair get
  // the pair's end). Edit boxes place the caret and hit-test with it.
  std::vector<int> unitExtents(std::u16string_view text) const;
  // Draws one line of text with its top-left corner at `at`, unclipped
  // by any rectangle (the Dc's clip still holds).
  void textOut(Point at, std::u16string_view text);
  // Draws (or with DT_CALCRECT only measures) text in `rect` with the DT_
  // flags. Returns the height of the text block. With DT_CALCRECT, rect's
  // right and bottom become those of the text block and nothing is drawn.
  // CR, LF and CR LF start new lines unless DT_SINGLELINE. DT_WORDBREAK
  // breaks after blanks and next to CJK characters (never before closing
  // or after opening punctuation); a word wider than the rectangle is
  // broken between characters. DT_END_ELLIPSIS cuts every line that is too
  // wide and ends it with "...". Text is clipped to rect unless DT_NOCLIP.
  int drawText(std::u16string_view text, Rect& rect, unsigned format);

  // The visible columns of one surface row: clip rectangle and region joined.
  Span visibleSpan(int surfaceY) const {
    if (surfaceY < clip_.top || surfaceY >= clip_.bottom) return {};
    if (!hasRegion_) return {clip_.left, clip_.right};
    const Span r = region_.rowSpan(surfaceY);
    return {std::max(clip_.left, r.left), std::min(clip_.right, r.right)};
  }

private:
  // alphaBlend of a picture at its own size over `vis` (surface coordinates).
  void blendUnscaled(const Surface& src, Point shift, const Rect& vis, unsigned weight, bool useSourceAlpha);

  Surface* target_;
  Point origin_;
  Rect clip_;          // surface coordinates
  Region region_;      // surface coordinates
  bool hasRegion_ = false;
  Font font_;
  Color textColor_ = kBlack;
  Color bkColor_ = kWhite;
  BkMode bkMode_ = BkMode::Transparent;
};

// Blends `src` over `dst` with an extra weight (0..255), straight alpha.
void blendPixel(Color& dst, Color src, unsigned weight);

// x / 255, rounded, for x in 0..255*255*255.
inline unsigned div255(unsigned x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The blend of `src` at alpha `a` (0..255) over an opaque pixel, which stays
// opaque: what blendPixel does for every window surface, inline for the
// per-pixel loops of text drawing.
inline void blendOntoOpaque(Color& dst, Color src, unsigned a) {
  unsigned inv = 255 - a;
  dst.r = static_cast<std::uint8_t>(div255(src.r * a + dst.r * inv));
  dst.g = static_cast<std::uint8_t>(div255(src.g * a + dst.g * inv));
  dst.b = static_cast<std::uint8_t>(div255(src.b * a + dst.b * inv));
}

// The opaque colour `src` over n pixels at their coverage (0..255): what
// blendOntoOpaque gives each opaque pixel (coverage 0 leaves it, 255
// stores the colour), and blendPixel any other. Several pixels at a time
// where the processor allows.
void blendCoverage(Color* dst, const std::uint8_t* coverage, int n, Color src);

}  // namespace platform::gdi
