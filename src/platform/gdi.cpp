#include "platform/gdi.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi_stretch.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace platform::gdi {
namespace {

Span intersectSpan(Span a, Span b) { return {std::max(a.left, b.left), std::min(a.right, b.right)}; }

// n pixels of colour c, two to a store.
void fillPixels(Color* row, std::size_t n, Color c) {
  std::uint32_t one;
  std::memcpy(&one, &c, sizeof one);
  const std::uint64_t two = (static_cast<std::uint64_t>(one) << 32) | one;
  auto* bytes = reinterpret_cast<unsigned char*>(row);
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) std::memcpy(bytes + 4 * i, &two, sizeof two);
  if (i < n) std::memcpy(bytes + 4 * i, &one, sizeof one);
}

// A colour with its channels multiplied by its alpha, in 0..255*256 fixed
// point, so that bilinear sampling does not bleed the colour of transparent
// pixels into their neighbours.
struct Premultiplied {
  unsigned r = 0, g = 0, b = 0, a = 0;
};

Premultiplied premultiply(Color c) {
  return {c.r * c.a * 256u / 255, c.g * c.a * 256u / 255, c.b * c.a * 256u / 255, c.a * 256u};
}

// Weighted sum of four premultiplied samples (weights sum to 256*256), back
// to a straight colour.
Color mixFour(const Premultiplied p[4], const unsigned w[4]) {
  unsigned long long r = 0, g = 0, b = 0, a = 0;
  for (int i = 0; i < 4; ++i) {
    r += static_cast<unsigned long long>(p[i].r) * w[i];
    g += static_cast<unsigned long long>(p[i].g) * w[i];
    b += static_cast<unsigned long long>(p[i].b) * w[i];
    a += static_cast<unsigned long long>(p[i].a) * w[i];
  }
  if (a == 0) return kTransparent;
  auto straight = [a](unsigned long long c) {
    unsigned long long v = (c * 255 + a / 2) / a;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
  };
  unsigned long long alpha = (a + (1ull << 23)) >> 24;  // a is alpha * 256 * 65536
  return {straight(r), straight(g), straight(b), static_cast<std::uint8_t>(alpha > 255 ? 255 : alpha)};
}

// Source coordinate (16.16 fixed point, pixel centres) of destination
// column `d` when `srcLen` source pixels stretch over `dstLen`.
long long sourcePosition(long long d, long long srcLen, long long dstLen) {
  return ((2 * d + 1) * srcLen * 65536) / (2 * dstLen);
}

}  // namespace

// ---- Surface ---------------------------------------------------------------

Surface::Surface(int width, int height, Color fill) {
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height, fill);
}

Color Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kTransparent;
  return row(y)[x];
}

void Surface::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  row(y)[x] = c;
}

void Surface::fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c); }

// Source-over blending with straight alpha. The common case of an opaque
// destination (every window surface) keeps the destination opaque.
void blendPixel(Color& dst, Color src, unsigned weight) {
  unsigned a = div255(src.a * std::min(weight, 255u));
  if (a == 0) return;
  if (a == 255) {
    dst = {src.r, src.g, src.b, 255};
    return;
  }
  if (dst.a == 255) {
    blendOntoOpaque(dst, src, a);
    return;
  }
  unsigned inv = 255 - a;
  unsigned da = div255(dst.a * inv);  // what shows of the destination
  unsigned outA = a + da;
  auto mix = [&](unsigned s, unsigned d) { return static_cast<std::uint8_t>((s * a + d * da + outA / 2) / outA); };
  dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<std::uint8_t>(outA)};
}

// ---- Dc: clipping ------------------------------------------------------------

Dc::Dc(Surface& target, Point origin, Rect clip)
    : target_(&target), origin_(origin), clip_(clip.intersect(target.bounds())), font_(systemFont()) {}

void Dc::intersectClip(const Rect& r) { clip_ = clip_.intersect(r.offset(origin_.x, origin_.y)); }

void Dc::setClipRegion(const Region& region) {
  region_ = region.offset(origin_.x, origin_.y);
  hasRegion_ = true;
}

void Dc::clearClipRegion() {
  region_ = Region();
  hasRegion_ = false;
}

// ---- Dc: shapes ----------------------------------------------------------------

// An opaque colour is stored two pixels at a time into the first row and
// copied from there into every later row with the same span: windows fill
// their whole area on every paint, and this is the hottest loop of a frame.
void Dc::fillRect(const Rect& r, Color c) {
  Rect s = r.offset(origin_.x, origin_.y).intersect(clip_);
  if (s.empty() || c.a == 0) return;
  // A short row is filled where it lies; a long one is copied from an
  // earlier row of the same span, which costs fewer instructions per pixel
  // than filling it anew but a call per row. Without a region every row of
  // the clipped rectangle is visible whole, so its span is not looked up
  // again for each (the row stores could alias the clip, which the compiler
  // would then read anew per row).
  constexpr std::size_t kShortRow = 32;
  const Color* filled = nullptr;  // an earlier row of this fill
  Span filledSpan;
  for (int y = s.top; y < s.bottom; ++y) {
    Span span = hasRegion_ ? intersectSpan(visibleSpan(y), {s.left, s.right}) : Span{s.left, s.right};
    if (span.empty()) continue;
    Color* row = target_->row(y) + span.left;
    const auto n = static_cast<std::size_t>(span.right - span.left);
    if (c.a != 255) {
      for (std::size_t x = 0; x < n; ++x) blendPixel(row[x], c, 255);
    } else if (n <= kShortRow) {
      fillPixels(row, n, c);
    } else if (filled && span.left == filledSpan.left && span.right == filledSpan.right) {
      std::memcpy(row, filled, n * sizeof(Color));
    } else {
      fillPixels(row, n, c);
      filled = row;
      filledSpan = span;
    }
  }
}

// The frame lies inside r; a pen as wide as half the rectangle fills it.
void Dc::frameRect(const Rect& r, Color c, int penWidth) {
  if (penWidth <= 0 || r.empty()) return;
  if (2 * penWidth >= r.width() || 2 * penWidth >= r.height()) {
    fillRect(r, c);
    return;
  }
  fillRect({r.left, r.top, r.right, r.top + penWidth}, c);
  fillRect({r.left, r.bottom - penWidth, r.right, r.bottom}, c);
  fillRect({r.left, r.top + penWidth, r.left + penWidth, r.bottom - penWidth}, c);
  fillRect({r.right - penWidth, r.top + penWidth, r.right, r.bottom - penWidth}, c);
}

// Straight lines are filled rectangles; other lines step with Bresenham's
// method and put a penWidth square at every point. The end point is left out,
// as on the handset, so joined lines do not draw their corner twice. Lines
// with an end beyond kMaxLineCoordinate are not drawn: walking them would
// take too long for any use a window has.
void Dc::line(Point from, Point to, Color c, int penWidth) {
  constexpr int kMaxLineCoordinate = 1 << 16;
  for (int v : {from.x, from.y, to.x, to.y})
    if (v > kMaxLineCoordinate || v < -kMaxLineCoordinate) return;
  if (penWidth <= 0 || from == to) return;
  int lo = (penWidth - 1) / 2;
  if (from.y == to.y) {
    int x0 = from.x < to.x ? from.x : to.x + 1, x1 = from.x < to.x ? to.x : from.x + 1;
    fillRect({x0, from.y - lo, x1, from.y - lo + penWidth}, c);
    return;
  }
  if (from.x == to.x) {
    int y0 = from.y < to.y ? from.y : to.y + 1, y1 = from.y < to.y ? to.y : from.y + 1;
    fillRect({from.x - lo, y0, from.x - lo + penWidth, y1}, c);
    return;
  }
  int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
  int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
  int err = dx + dy;
  for (Point p = from; p != to;) {
    fillRect({p.x - lo, p.y - lo, p.x - lo + penWidth, p.y - lo + penWidth}, c);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, p.x += sx;
    if (e2 <= dx) err += dx, p.y += sy;
  }
}

void Dc::setPixel(Point p, Color c) { fillRect({p.x, p.y, p.x + 1, p.y + 1}, c); }

// ---- Dc: pictures ----------------------------------------------------------------

void Dc::stretchBlit(const Surface& src, const Rect& srcRect, const Rect& dest, Filter filter) {
  alphaBlend(src, srcRect, dest, 255, true, filter);
}

void Dc::drawBitmap(const Surface& src, Point at) {
  alphaBlend(src, src.bounds(), {at.x, at.y, at.x + src.width(), at.y + src.height()}, 255, true, Filter::Nearest);
}

namespace {

// Where one destination column or row samples the source: the nearest
// pixel, and for bilinear sampling the pixel before the sample point with
// the weight (0..255) of the one after it. Positions are clamped into the
// source rectangle `lo`..`hi` (exclusive).
struct Sample {
  int nearest = 0;
  int before = 0;
  int after = 0;
  unsigned weight = 0;
};

Sample samplePoint(long long d, long long srcStart, long long srcLen, long long dstLen, int lo, int hi) {
  long long f = srcStart * 65536 + sourcePosition(d, srcLen, dstLen);
  Sample s;
  s.nearest = static_cast<int>(std::clamp<long long>(f >> 16, lo, hi - 1));
  f -= 32768;  // from pixel centres to pixel corners
  s.before = static_cast<int>(std::clamp<long long>(f >> 16, lo, hi - 1));
  s.after = static_cast<int>(std::clamp<long long>((f >> 16) + 1, lo, hi - 1));
  s.weight = static_cast<unsigned>((f & 0xFFFF) >> 8);
  return s;
}

}  // namespace

// Maps every visible destination pixel back into the source rectangle
// (pixel centres), samples it, and blends it by its alpha and the constant
// alpha. Source positions are clamped into the source, so a source
// rectangle reaching past the picture repeats its edge pixels. Column
// samples are worked out once per call, row samples once per row.
//
// A bilinear stretch of a whole picture with its own alpha is drawn from
// its kept stretched copy (gdi_stretch.h) when there is one: the same
// pixels, without sampling again.
void Dc::alphaBlend(const Surface& src, const Rect& srcRect, const Rect& dest, int constantAlpha,
                    bool useSourceAlpha, Filter filter) {
  if (filter == Filter::Bilinear && useSourceAlpha && constantAlpha > 0 && srcRect == src.bounds()) {
    if (const Surface* copy = stretchedCopy(src, dest.width(), dest.height())) {
      alphaBlend(*copy, copy->bounds(), dest, constantAlpha, true, Filter::Nearest);
      return;
    }
  }
  Rect sr = srcRect.intersect(src.bounds());
  if (src.empty() || sr.empty() || dest.empty() || constantAlpha <= 0) return;
  unsigned weight = static_cast<unsigned>(std::min(constantAlpha, 255));
  Rect d = dest.offset(origin_.x, origin_.y);
  Rect vis = d.intersect(clip_);
  if (vis.empty()) return;
  if (filter == Filter::Nearest && sr == srcRect && srcRect.width() == d.width() && srcRect.height() == d.height()) {
    blendUnscaled(src, {srcRect.left - d.left, srcRect.top - d.top}, vis, weight, useSourceAlpha);
    return;
  }
  std::vector<Sample> columns(static_cast<std::size_t>(vis.width()));  // at most a surface's width
  for (int x = vis.left; x < vis.right; ++x)
    columns[x - vis.left] = samplePoint(x - d.left, srcRect.left, srcRect.width(), d.width(), sr.left, sr.right);
  for (int y = vis.top; y < vis.bottom; ++y) {
    Span span = intersectSpan(visibleSpan(y), {vis.left, vis.right});
    if (span.empty()) continue;
    const Sample row = samplePoint(y - d.top, srcRect.top, srcRect.height(), d.height(), sr.top, sr.bottom);
    Color* out = target_->row(y);
    for (int x = span.left; x < span.right; ++x) {
      const Sample& col = columns[x - vis.left];
      Color s;
      if (filter == Filter::Nearest) {
        s = src.row(row.nearest)[col.nearest];
      } else {
        const Color* r0 = src.row(row.before);
        const Color* r1 = src.row(row.after);
        const Premultiplied p[4] = {premultiply(r0[col.before]), premultiply(r0[col.after]),
                                    premultiply(r1[col.before]), premultiply(r1[col.after])};
        const unsigned ax = col.weight, ay = row.weight;
        const unsigned w[4] = {(256 - ax) * (256 - ay), ax * (256 - ay), (256 - ax) * ay, ax * ay};
        s = mixFour(p, w);
      }
      if (!useSourceAlpha) s.a = 255;
      // The common cases without a call: opaque and fully transparent.
      if (s.a == 255 && weight == 255) out[x] = s;
      else if (s.a != 0) blendPixel(out[x], s, weight);
    }
  }
}

// A picture at its own size: every destination pixel takes the source
// pixel `shift` away, as nearest sampling of an equal size gives it.
void Dc::blendUnscaled(const Surface& src, Point shift, const Rect& vis, unsigned weight, bool useSourceAlpha) {
  for (int y = vis.top; y < vis.bottom; ++y) {
    Span span = intersectSpan(visibleSpan(y), {vis.left, vis.right});
    if (span.empty()) continue;
    const Color* from = src.row(y + shift.y) + shift.x;
    Color* out = target_->row(y);
    for (int x = span.left; x < span.right; ++x) {
      Color c = from[x];
      if (!useSourceAlpha) c.a = 255;
      if (c.a == 255 && weight == 255) out[x] = c;
      else if (c.a != 0) blendPixel(out[x], c, weight);
    }
  }
}

#if defined(__SSE2__)
namespace {

// Four opaque pixels under the colour (16-bit lanes r g b 255, twice) at
// their coverage: c·s + (255 − c)·d per channel, then the rounded division
// by 255 of div255 — no lane passes 65407, so 16 bits hold every step.
void blendFourOntoOpaque(Color* dst, __m128i solid16, const std::uint8_t* coverage) {
  const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
  std::uint32_t four;
  std::memcpy(&four, coverage, sizeof four);
  __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
  c = _mm_unpacklo_epi16(c, c);
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  auto blend = [&](__m128i d16, __m128i a) {
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(solid16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(k255, a)));
    x = _mm_add_epi16(x, k128);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  const __m128i lo = blend(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(c, c));
  const __m128i hi = blend(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(c, c));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}

#if defined(__x86_64__)
// c·s + (255 − c)·d with div255's rounding, sixteen 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i blendLanes(__m256i solid16, __m256i d16, __m256i a) {
  const __m256i k255 = _mm256_set1_epi16(255), k128 = _mm256_set1_epi16(128);
  __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(solid16, a), _mm256_mullo_epi16(d16, _mm256_sub_epi16(k255, a)));
  x = _mm256_add_epi16(x, k128);
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Eight pixels at once where the processor has AVX2: the same blend as
// blendFourOntoOpaque, in 256-bit registers, when all eight are opaque;
// false (nothing written) otherwise.
__attribute__((target("avx2"))) bool blendEightIfOpaque(Color* dst, Color src, const std::uint8_t* coverage) {
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, alpha), alpha)) != -1) return false;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i solid16 = _mm256_setr_epi16(src.r, src.g, src.b, 255, src.r, src.g, src.b, 255, src.r, src.g, src.b,
                                            255, src.r, src.g, src.b, 255);
  // Per pixel its coverage in all four 16-bit channels, in the order the
  // byte unpacking gives the pixels: 0 1 | 4 5 low, 2 3 | 6 7 high.
  __m256i c = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage)));
  c = _mm256_or_si256(c, _mm256_slli_epi32(c, 16));
  const __m256i lo = blendLanes(solid16, _mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi32(c, c));
  const __m256i hi = blendLanes(solid16, _mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi32(c, c));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_packus_epi16(lo, hi));
  return true;
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

bool fourOpaque(const Color* p) {
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i d = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), alpha);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(d, alpha)) == 0xFFFF;
}

}  // namespace
#endif

void blendCoverage(Color* dst, const std::uint8_t* coverage, int n, Color src) {
  const Color solid{src.r, src.g, src.b, 255};
  auto blendOne = [&](Color& d, std::uint8_t c) {
    if (c == 255) d = solid;
    else if (c == 0) return;
    else if (d.a == 255) blendOntoOpaque(d, solid, c);
    else blendPixel(d, solid, c);
  };
  int i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(Color) == 4, "four channels of a byte");
  const __m128i solid16 = _mm_setr_epi16(src.r, src.g, src.b, 255, src.r, src.g, src.b, 255);
#if defined(__x86_64__)
  const bool avx2 = hasAvx2();
#endif
  // Eight pixels at a time: uncovered ones (the box around a glyph's
  // strokes) are passed over, fully covered ones take the colour itself
  // (what the blend gives), the rest are blended four at a time.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, coverage + i, sizeof eight);
    if (eight == 0) continue;
    if (eight == ~std::uint64_t{0}) {
      std::fill(dst + i, dst + i + 8, solid);
      continue;
    }
#if defined(__x86_64__)
    if (avx2 && blendEightIfOpaque(dst + i, solid, coverage + i)) continue;
#endif
    for (int k = i; k < i + 8; k += 4) {
      if (fourOpaque(dst + k)) blendFourOntoOpaque(dst + k, solid16, coverage + k);
      else
        for (int j = k; j < k + 4; ++j) blendOne(dst[j], coverage[j]);
    }
  }
  for (; i + 4 <= n && fourOpaque(dst + i); i += 4) blendFourOntoOpaque(dst + i, solid16, coverage + i);
#endif
  for (; i < n; ++i) blendOne(dst[i], coverage[i]);
}

void Dc::copyFrom(const Surface& src, const Rect& srcRect, Point at) {
  Rect sr = srcRect.intersect(src.bounds());
  if (sr.empty()) return;
  int dx = at.x + origin_.x - srcRect.left, dy = at.y + origin_.y - srcRect.top;
  Rect vis = sr.offset(dx, dy).intersect(clip_);
  for (int y = vis.top; y < vis.bottom; ++y) {
    Span span = intersectSpan(visibleSpan(y), {vis.left, vis.right});
    if (span.empty()) continue;
    const Color* from = src.row(y - dy) + (span.left - dx);
    std::copy(from, from + (span.right - span.left), target_->row(y) + span.left);
  }
}

Font Dc::selectFont(const Font& font) {
  Font old = font_;
  font_ = font;
  return old;
}

}  // namespace platform::gdi
