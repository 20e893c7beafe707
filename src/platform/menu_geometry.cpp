/*
 * Turns a menu's items and the system font's height into pixel rectangles, keeping no state of its
 * own. menuSize measures the uncut menu, placeMenu or placeSubmenu cuts and positions its window,
 * and viewFor compares the two sizes to decide whether rows scroll. The caller then owns the
 * RowView and hands it back with the window's client size, so painting, hit testing and scrolling
 * work from the same layout. Only scrollStep and scrollToShow change a view, and they change just
 * its first row.
 */
#include "platform/menu_geometry.h"

#include <algorithm>

#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/menubar.h"

namespace platform::menu {
namespace {

int separatorHeight() { return std::max(5, textHeight() / 3); }

// The top of row `index` with every row from 0 shown, from the first row's
// top.
int naturalTop(const MenuData& m, int index) {
  int y = 0;
  for (int i = 0; i < index; ++i) y += rowHeight(m.items[static_cast<std::size_t>(i)]);
  return y;
}

// The band that shows rows: inside the border, between the strips when the
// view scrolls.
int viewTop(const RowView& v) { return kBorder + (v.scrolls ? stripHeight() : 0); }
int viewBottom(Size window, const RowView& v) { return window.height - kBorder - (v.scrolls ? stripHeight() : 0); }

// The largest `first` still worth scrolling to: the one from which the
// last row just shows.
int lastFirst(const MenuData& m, Size window, const RowView& v) {
  const int n = static_cast<int>(m.items.size());
  const int room = viewBottom(window, v) - viewTop(v);
  // Walks back from the last row while whole rows still fit. Ten rows of 20 in a room of 70 use
  // 20, 40, then 60; a fourth would need 80, so the result is 7. An empty menu starts at -1 and is
  // raised to 0 below.
  int first = n - 1, used = n > 0 ? rowHeight(m.items.back()) : 0;
  while (first > 0 && used + rowHeight(m.items[static_cast<std::size_t>(first - 1)]) <= room)
    used += rowHeight(m.items[static_cast<std::size_t>(--first)]);
  return std::max(0, first);
}

// One axis of the placement: the window's start for `size` along [lo, hi)
// when it should start at `want`, or at `other` (the far side of the
// anchor) when `want` runs past an edge and `other` does not.
int fitAxis(int want, int other, int size, int lo, int hi) {
  auto fits = [&](int start) { return start >= lo && start + size <= hi; };
  int start = (!fits(want) && fits(other)) ? other : want;
  // std::clamp needs ordered bounds, so the upper one is never below lo; a window longer than the
  // span starts at lo.
  return std::clamp(start, lo, std::max(lo, hi - size));
}

}  // namespace

int textHeight() { return gdi::systemFont().height(); }
int itemHeight() { return textHeight() + textHeight() * 2 / 3; }
int gutter() { return textHeight(); }
int rowHeight(const Item& it) { return it.separator ? separatorHeight() : itemHeight(); }
int stripHeight() { return std::max(8, itemHeight() / 2); }

Size menuSize(const MenuData& m) {
  // Measuring text needs a device context but draws nothing, so one pixel is enough.
  gdi::Surface scratch(1, 1);
  gdi::Dc dc(scratch, {0, 0}, scratch.bounds());
  int width = 4 * textHeight();
  int height = 2 * kBorder;
  for (const Item& it : m.items) {
    height += rowHeight(it);
    width = std::max(width, dc.textExtent(it.text).width + 2 * gutter() + textHeight() / 2);
  }
  return {width + 2 * kBorder, height};
}

RowView viewFor(const MenuData& m, Size window) {
  return {0, menuSize(m).height > window.height};
}

Rect rowRect(const MenuData& m, int index, Size window, const RowView& v) {
  // Subtracting the first shown row's natural top puts that row at viewTop. With 25 pixel rows, a
  // 12 pixel strip and first at 2, row 3 starts at 13 + 75 - 50 = 38.
  int y = viewTop(v) + naturalTop(m, index) - naturalTop(m, v.first);
  return {kBorder, y, window.width - kBorder, y + rowHeight(m.items[static_cast<std::size_t>(index)])};
}

bool rowShown(const MenuData& m, int index, Size window, const RowView& v) {
  // The upper bound also ends loops that run until a row is not shown, before rowRect would index
  // past the items.
  if (index < v.first || index >= static_cast<int>(m.items.size())) return false;
  return rowRect(m, index, window, v).bottom <= viewBottom(window, v);
}

int rowAt(const MenuData& m, Point p, Size window, const RowView& v) {
  if (p.x < 0 || p.x >= window.width) return -1;
  for (int i = v.first; i < static_cast<int>(m.items.size()) && rowShown(m, i, window, v); ++i)
    if (rowRect(m, i, window, v).contains(p)) return i;
  return -1;
}

Rect stripRect(Strip strip, Size window) {
  if (strip == Strip::Up) return {kBorder, kBorder, window.width - kBorder, kBorder + stripHeight()};
  if (strip == Strip::Down)
    return {kBorder, window.height - kBorder - stripHeight(), window.width - kBorder, window.height - kBorder};
  return {};
}

Strip stripAt(Point p, Size window, const RowView& v) {
  if (!v.scrolls) return Strip::None;
  if (stripRect(Strip::Up, window).contains(p)) return Strip::Up;
  if (stripRect(Strip::Down, window).contains(p)) return Strip::Down;
  return Strip::None;
}

bool canScroll(const MenuData& m, Size window, const RowView& v, Strip way) {
  if (!v.scrolls) return false;
  if (way == Strip::Up) return v.first > 0;
  // Strip::None yields false, so scrollStep can be given stripAt's result unchecked.
  return way == Strip::Down && v.first < lastFirst(m, window, v);
}

bool scrollStep(const MenuData& m, Size window, RowView& v, Strip way) {
  if (!canScroll(m, window, v, way)) return false;
  v.first += way == Strip::Up ? -1 : 1;
  return true;
}

void scrollToShow(const MenuData& m, Size window, RowView& v, int index) {
  if (!v.scrolls || index < 0 || index >= static_cast<int>(m.items.size())) return;
  // A row above the view becomes its first; for one below, first advances until the row shows
  // whole, or stops at the row itself.
  if (index < v.first) v.first = index;
  while (v.first < index && !rowShown(m, index, window, v)) ++v.first;
}

Rect menuArea() { return menubar::workArea(); }

Rect placeMenu(Size size, Point at, unsigned flags, const Rect& area) {
  const int w = std::min(size.width, area.width()), h = std::min(size.height, area.height());
  // The second start mirrors the window across the point, and the right and bottom flags swap the
  // pair. Centring makes both equal, so only the clamp can move it.
  int x = at.x, otherX = at.x - w;
  if (flags & TPM_RIGHTALIGN) std::swap(x, otherX);
  else if (flags & TPM_CENTERALIGN) x = otherX = at.x - w / 2;
  int y = at.y, otherY = at.y - h;
  if (flags & TPM_BOTTOMALIGN) std::swap(y, otherY);
  else if (flags & TPM_VCENTERALIGN) y = otherY = at.y - h / 2;
  x = fitAxis(x, otherX, w, area.left, area.right);
  y = fitAxis(y, otherY, h, area.top, area.bottom);
  return {x, y, x + w, y + h};
}

Rect placeSubmenu(Size size, const Rect& parent, const Rect& row, const Rect& area) {
  const int w = std::min(size.width, area.width()), h = std::min(size.height, area.height());
  // The submenu overlaps its parent by 2 pixels on either side. For a parent from 80 to 150, width
  // 60 and an area ending at 200, 148 overruns, so it starts at 22.
  int x = fitAxis(parent.right - 2, parent.left + 2 - w, w, area.left, area.right);
  int y = fitAxis(row.top - kBorder, row.bottom + kBorder - h, h, area.top, area.bottom);
  return {x, y, x + w, y + h};
}

}  // namespace platform::menu
