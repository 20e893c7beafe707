// Drawing a viewer page with gdi: text, backgrounds and pictures, borders,
// list markers and clipping, as litehtml asks for them.
#include <algorithm>

#include "platform/htmlview_page.h"
#include "platform/text.h"

namespace platform::htmlview {
namespace {

// The selection's colours: white text on the handset's highlight blue.
constexpr gdi::Color kSelectionBack = gdi::rgb(49, 106, 197);
constexpr gdi::Color kSelectionText = gdi::kWhite;

gdi::Color toColor(const litehtml::web_color& c) { return {c.red, c.green, c.blue, c.alpha}; }

Rect toRect(const litehtml::position& p) { return {p.x, p.y, p.x + p.width, p.y + p.height}; }

// Fills the pixels of the circle inscribed in `box`; with `ring` only its
// outline of one pixel. Only the pixels inside the clip are visited: the
// marker of a huge font would otherwise cost its whole area.
void drawCircle(gdi::Dc& dc, const Rect& box, gdi::Color color, bool ring) {
  int d = std::min(box.width(), box.height());
  if (d <= 0) return;
  double r = d / 2.0, cx = box.left + r, cy = box.top + r;
  double inner = ring ? std::max(0.0, r - 1.2) : 0.0;
  const Rect visible = Rect{box.left, box.top, box.left + d, box.top + d}.intersect(dc.clipBox());
  for (int y = visible.top; y < visible.bottom; ++y) {
    for (int x = visible.left; x < visible.right; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy, dist2 = dx * dx + dy * dy;
      bool inside = dist2 <= r * r && (!ring || dist2 >= inner * inner);
      if (inside) dc.setPixel({x, y}, color);
    }
  }
}

}  // namespace

// Lays the page over the window with its top at -scrollY and lets litehtml
// draw what intersects the clip. The background is filled just before the
// first thing drawn, unless that is the root's opaque colour, which covers
// the whole clip by itself.
void Page::draw(gdi::Dc& dc, int scrollY, const Rect& clip, gdi::Color background) {
  dc_ = &dc;
  drawClip_ = clip;
  background_ = background;
  backgroundPending_ = true;
  clips_.clear();
  if (doc_) {
    litehtml::position c(clip.left, clip.top, clip.width(), clip.height());
    doc_->draw(reinterpret_cast<litehtml::uint_ptr>(&dc), 0, -scrollY, &c);
  }
  fillBackground();
  clips_.clear();
  dc_ = nullptr;
}

void Page::fillBackground() {
  if (!backgroundPending_ || !dc_) return;
  backgroundPending_ = false;
  dc_->fillRect(drawClip_, background_);
}

// Text sits with its top at pos.y (litehtml's text boxes are one line of
// the font high). Underline and strike-through are drawn as one-pixel lines.
void Page::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                     litehtml::web_color color, const litehtml::position& pos) {
  if (!dc_ || !text) return;
  fillBackground();
  gdi::Dc& d = dc();
  const FontRec& f = font(hFont);
  textUnits_.clear();
  const char* end = text + std::char_traits<char>::length(text);
  for (const char* p = text; p < end;) text::appendUtf16(textUnits_, text::decodeUtf8(p, end));
  const std::u16string& t = textUnits_;
  d.selectFont(f.font);
  // The width only serves the selection and the decorations.
  const int w = selectAll_ || f.decoration ? d.textExtent(t).width : 0;
  gdi::Color ink = toColor(color);
  if (selectAll_) {
    d.fillRect({pos.x, pos.y, pos.x + std::max(w, pos.width), pos.y + pos.height}, kSelectionBack);
    ink = kSelectionText;
  }
  d.setTextColor(ink);
  d.setBkMode(gdi::BkMode::Transparent);
  d.textOut({pos.x, pos.y}, t);
  int base = pos.y + f.metrics.ascent;
  if (f.decoration & litehtml::font_decoration_underline) d.fillRect({pos.x, base + 1, pos.x + w, base + 2}, ink);
  if (f.decoration & litehtml::font_decoration_linethrough) {
    int mid = base - f.metrics.ascent / 3;
    d.fillRect({pos.x, mid, pos.x + w, mid + 1}, ink);
  }
  if (f.decoration & litehtml::font_decoration_overline) d.fillRect({pos.x, pos.y, pos.x + w, pos.y + 1}, ink);
}

// A picture stretched over `dest`, drawn only where `clip` allows.
void Page::drawPicture(const Picture& pic, const Rect& dest, const Rect& clip) {
  if (!pic.bitmap || pic.bitmap->empty() || dest.empty()) return;
  gdi::Dc d = dc();
  d.intersectClip(clip);
  bool scaled = dest.width() != pic.bitmap->width() || dest.height() != pic.bitmap->height();
  d.stretchBlit(*pic.bitmap, pic.bitmap->bounds(), dest, scaled ? gdi::Filter::Bilinear : gdi::Filter::Nearest);
}

// Colour first, then the picture at its position and repeated as the style says, never beyond the clip box. The
// root's colour fills the whole window area being painted.
void Page::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
  if (!dc_) return;
  if (bg.is_root && bg.color.alpha == 255 && clips_.empty()) backgroundPending_ = false;
  fillBackground();
  gdi::Dc& d = dc();
  Rect clip = bg.is_root ? d.clipBox() : toRect(bg.clip_box);
  if (bg.color.alpha) d.fillRect(clip, toColor(bg.color));
  if (bg.image.empty()) return;
  const Picture* pic = picture(bg.image);
  if (!pic) return;
  int w = bg.image_size.width > 0 ? bg.image_size.width : pic->width;
  int h = bg.image_size.height > 0 ? bg.image_size.height : pic->height;
  if (w <= 0 || h <= 0) return;
  Rect visible = clip.intersect(d.clipBox());
  if (visible.empty()) return;
  // litehtml gives the picture's place in window coordinates already.
  int x0 = bg.position_x, y0 = bg.position_y;
  bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  // Tiles start at the first one that reaches into the visible area.
  if (repeatX) x0 -= ((x0 - visible.left) / w + 1) * w;
  if (repeatY) y0 -= ((y0 - visible.top) / h + 1) * h;
  for (int y = y0; y < (repeatY ? visible.bottom : y0 + 1); y += h) {
    if (y + h <= visible.top) continue;
    for (int x = x0; x < (repeatX ? visible.right : x0 + 1); x += w) {
      if (x + w <= visible.left) continue;
      drawPicture(*pic, {x, y, x + w, y + h}, visible);
    }
  }
}

// Square borders: each side with a width and a visible style is a filled
// strip (dotted, dashed and 3-D styles draw solid).
void Page::draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& pos, bool) {
  if (!dc_) return;
  fillBackground();
  gdi::Dc& d = dc();
  Rect r = toRect(pos);
  auto visible = [](const litehtml::border& s) {
    return s.width > 0 && s.style != litehtml::border_style_none && s.style != litehtml::border_style_hidden;
  };
  if (visible(b.top)) d.fillRect({r.left, r.top, r.right, r.top + b.top.width}, toColor(b.top.color));
  if (visible(b.bottom)) d.fillRect({r.left, r.bottom - b.bottom.width, r.right, r.bottom}, toColor(b.bottom.color));
  if (visible(b.left)) d.fillRect({r.left, r.top, r.left + b.left.width, r.bottom}, toColor(b.left.color));
  if (visible(b.right)) d.fillRect({r.right - b.right.width, r.top, r.right, r.bottom}, toColor(b.right.color));
}

// Bullets: a picture when the style names one, else a disc, a circle or a
// square (numbered markers are text, drawn through draw_text).
void Page::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
  if (!dc_) return;
  fillBackground();
  gdi::Dc& d = dc();
  Rect box = toRect(marker.pos);
  if (!marker.image.empty()) {
    if (const Picture* pic = picture(marker.image)) drawPicture(*pic, {box.left, box.top, box.left + pic->width, box.top + pic->height}, d.clipBox());
    return;
  }
  gdi::Color c = toColor(marker.color);
  switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
      drawCircle(d, box, c, true);
      break;
    case litehtml::list_style_type_disc:
      drawCircle(d, box, c, false);
      break;
    case litehtml::list_style_type_square:
      d.fillRect(box, c);
      break;
    default:
      break;
  }
}

// Clipping nests: each clip narrows a copy of the one before it.
void Page::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX, bool validY) {
  if (!dc_) return;
  gdi::Dc next = dc();
  Rect box = next.clipBox();
  Rect r = toRect(pos);
  if (!validX) r.left = box.left, r.right = box.right;
  if (!validY) r.top = box.top, r.bottom = box.bottom;
  next.intersectClip(r);
  clips_.push_back(next);
}

void Page::del_clip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace platform::htmlview
