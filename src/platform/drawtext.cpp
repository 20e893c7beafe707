// Text measuring and drawing for the device context: line breaking,
// alignment, end ellipsis and anti-aliased glyphs blended onto the surface.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "platform/gdi.h"
#include "platform/glyph_cache.h"
#include "platform/line_break.h"
#include "platform/text.h"

namespace platform::gdi {
namespace {

constexpr char32_t kEllipsisDot = U'.';
constexpr int kEllipsisDots = 3;

struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  int width = 0;
  bool ellipsis = false;
};

// The characters of a text with their advances, broken into lines.
struct TextLayout {
  std::vector<char32_t> chars;
  std::vector<int> advances;
  std::vector<Line> lines;
  int maxWidth = 0;
};

bool isBlank(char32_t c) { return c == U' '; }

// UTF-16 to code points; a lone surrogate becomes U+FFFD, a tab a blank.
std::vector<char32_t> decode(std::u16string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0, units = 1; i < s.size(); i += units) {
    char32_t c = text::codePointAt(s, i, units);
    out.push_back(c == U'\t' ? U' ' : c);
  }
  return out;
}

int widthOf(const TextLayout& t, std::size_t begin, std::size_t end) {
  int w = 0;
  for (std::size_t i = begin; i < end; ++i) w += t.advances[i];
  return w;
}

// Adds the line [begin, end) without its trailing blanks.
void addLine(TextLayout& t, std::size_t begin, std::size_t end) {
  while (end > begin && isBlank(t.chars[end - 1])) --end;
  t.lines.push_back({begin, end, widthOf(t, begin, end), false});
}

// Word wrap of one paragraph [begin, end) to `width`, by the shared line
// breaking rules (line_break.h); each line is kept without its trailing
// blanks.
void wrapParagraph(TextLayout& t, std::size_t begin, std::size_t end, int width) {
  std::span<const char32_t> chars(t.chars.data() + begin, end - begin);
  std::span<const int> advances(t.advances.data() + begin, end - begin);
  std::vector<std::size_t> starts = wrapLines(chars, advances, width);
  for (std::size_t k = 0; k < starts.size(); ++k)
    addLine(t, begin + starts[k], k + 1 < starts.size() ? begin + starts[k + 1] : end);
}

// Cuts an over-long line so that it and "..." fit in `width`.
void applyEllipsis(TextLayout& t, Line& line, int width, int ellipsisWidth) {
  int w = 0;
  std::size_t k = line.begin;
  while (k < line.end && w + t.advances[k] <= width - ellipsisWidth) w += t.advances[k++];
  while (k > line.begin && isBlank(t.chars[k - 1])) w -= t.advances[--k];
  line.end = k;
  line.width = w + ellipsisWidth;
  line.ellipsis = true;
}

// Splits the text into paragraphs at CR, LF and CR LF (unless single line),
// wraps each when asked, and applies the end ellipsis. A line break at the
// very end does not start an empty last line.
TextLayout layoutText(std::u16string_view text, const Font& font, int width, unsigned format) {
  TextLayout t;
  t.chars = decode(text);
  t.advances.reserve(t.chars.size());
  for (char32_t c : t.chars) t.advances.push_back(font.advance(c));
  const bool single = format & DT_SINGLELINE;
  const bool wrap = !single && (format & DT_WORDBREAK);
  std::size_t begin = 0;
  while (begin < t.chars.size()) {
    std::size_t end = begin;
    if (!single)
      while (end < t.chars.size() && t.chars[end] != U'\n' && t.chars[end] != U'\r') ++end;
    else end = t.chars.size();
    if (wrap && end > begin) wrapParagraph(t, begin, end, width);
    else addLine(t, begin, end);
    begin = end;
    if (begin < t.chars.size() && t.chars[begin] == U'\r') ++begin;
    if (begin < t.chars.size() && t.chars[begin] == U'\n') ++begin;
  }
  if (format & DT_END_ELLIPSIS) {
    int ellipsisWidth = kEllipsisDots * font.advance(kEllipsisDot);
    for (Line& line : t.lines)
      if (line.width > width) applyEllipsis(t, line, width, ellipsisWidth);
  }
  for (const Line& line : t.lines) t.maxWidth = std::max(t.maxWidth, line.width);
  return t;
}

// Blends one glyph's coverage in `color` with its pen position at surface
// column penX and baseline row baseY.
void blitGlyph(Dc& dc, const Glyph& g, int penX, int baseY, Color color) {
  Surface& s = dc.target();
  int left = penX + g.left, top = baseY - g.top;
  const bool measured = g.ink.size() == 2 * static_cast<std::size_t>(g.height);
  for (int row = 0; row < g.height; ++row) {
    int y = top + row;
    int inkBegin = 0, inkEnd = g.width;
    if (measured) {
      inkBegin = g.ink[2 * row];
      inkEnd = g.ink[2 * row + 1];
      if (inkBegin == inkEnd) continue;
    }
    Span span = dc.visibleSpan(y);
    int x0 = std::max(span.left, left + inkBegin), x1 = std::min(span.right, left + inkEnd);
    if (x0 >= x1) continue;
    const std::uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(row) * g.width;
    Color* dst = s.row(y);
    if (color.a != 255) {
      for (int x = x0; x < x1; ++x)
        if (const std::uint8_t c = cov[x - left]) blendPixel(dst[x], color, c);
      continue;
    }
    blendCoverage(dst + x0, cov + (x0 - left), x1 - x0, color);
  }
}

}  // namespace

std::vector<std::u16string> textLines(std::u16string_view text, const Font& font, int width, unsigned format) {
  TextLayout t = layoutText(text, font, width, format);
  std::vector<std::u16string> out;
  out.reserve(t.lines.size());
  for (const Line& line : t.lines) {
    std::u16string& s = out.emplace_back();
    for (std::size_t k = line.begin; k < line.end; ++k) text::appendUtf16(s, t.chars[k]);
    if (line.ellipsis) s.append(kEllipsisDots, kEllipsisDot);
  }
  return out;
}

Size Dc::textExtent(std::u16string_view text) const {
  int w = 0;
  for (char32_t c : decode(text)) w += font_.advance(c);
  return {w, font_.height()};
}

std::vector<int> Dc::unitExtents(std::u16string_view text) const {
  std::vector<int> out(text.size(), 0);
  int x = 0;
  for (std::size_t i = 0, units = 1; i < text.size(); i += units) {
    char32_t c = text::codePointAt(text, i, units);
    x += font_.advance(c == U'\t' ? U' ' : c);
    out[i] = x;
    if (units == 2) out[i + 1] = x;
  }
  return out;
}

// One line with its top left at `at`. With a transparent background no
// line layout is needed (no wrap, no clip, no fill): the glyphs go straight
// from the text, as drawText would place them.
void Dc::textOut(Point at, std::u16string_view text) {
  if (bkMode_ != BkMode::Transparent) {
    Rect r{at.x, at.y, at.x, at.y};
    drawText(text, r, DT_SINGLELINE | DT_NOCLIP);
    return;
  }
  const FontMetrics m = font_.metrics();
  const int y = at.y + origin_.y;
  if (y >= clip_.bottom || y + m.height <= clip_.top) return;
  int pen = at.x + origin_.x;
  const int baseline = y + m.ascent;
  for (std::size_t i = 0, units = 1; i < text.size(); i += units) {
    char32_t c = text::codePointAt(text, i, units);
    if (c == U'\t') c = U' ';
    // Without a typeface there is no glyph and no advance either.
    withGlyph(c, font_, [&](const Glyph& g) {
      blitGlyph(*this, g, pen, baseline, textColor_);
      pen += g.advance;
    });
  }
}

// Lays the text out, then either reports the block's size (DT_CALCRECT) or
// draws it line by line, clipped to rect unless DT_NOCLIP. Vertical
// centring and bottom alignment apply to single-line text only.
int Dc::drawText(std::u16string_view text, Rect& rect, unsigned format) {
  const FontMetrics m = font_.metrics();
  TextLayout t = layoutText(text, font_, rect.width(), format);
  const int lh = m.height;
  const int blockHeight = static_cast<int>(t.lines.size()) * lh;
  if (format & DT_CALCRECT) {
    rect.right = rect.left + t.maxWidth;
    rect.bottom = rect.top + blockHeight;
    return blockHeight;
  }
  int top = rect.top;
  const bool single = format & DT_SINGLELINE;
  if (single && (format & DT_VCENTER)) top = rect.top + (rect.height() - lh) / 2;
  else if (single && (format & DT_BOTTOM)) top = rect.bottom - lh;

  const Rect savedClip = clip_;
  if (!(format & DT_NOCLIP)) intersectClip(rect);
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    const Line& line = t.lines[i];
    int y = top + static_cast<int>(i) * lh;
    if (y + origin_.y >= clip_.bottom || y + lh + origin_.y <= clip_.top) continue;
    int x = rect.left;
    if (format & DT_CENTER) x = rect.left + (rect.width() - line.width) / 2;
    else if (format & DT_RIGHT) x = rect.right - line.width;
    if (bkMode_ == BkMode::Opaque) fillRect({x, y, x + line.width, y + lh}, bkColor_);
    int pen = x + origin_.x;
    const int baseline = y + origin_.y + m.ascent;
    auto draw = [&](char32_t c, int advance) {
      withGlyph(c, font_, [&](const Glyph& g) { blitGlyph(*this, g, pen, baseline, textColor_); });
      pen += advance;
    };
    for (std::size_t k = line.begin; k < line.end; ++k) draw(t.chars[k], t.advances[k]);
    if (line.ellipsis)
      for (int d = 0; d < kEllipsisDots; ++d) draw(kEllipsisDot, font_.advance(kEllipsisDot));
  }
  clip_ = savedClip;
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect.top + lh;
  return blockHeight;
}

}  // namespace platform::gdi
