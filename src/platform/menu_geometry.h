// Where a popup menu's rows sit and where its window goes: row sizes from
// the system font, the scroll strips of a menu cut to the work area, and
// the placement that keeps every menu and submenu inside the work area.
#pragma once

#include "platform/geometry.h"
#include "platform/menu_internal.h"

namespace platform::menu {

inline constexpr int kBorder = 1;

int textHeight();
int itemHeight();
int gutter();  // the check mark column, and the submenu arrow column
int rowHeight(const Item& it);
// The scroll strips above and below the rows of a cut menu.
int stripHeight();

// The whole menu's size: every row, the widest text.
Size menuSize(const MenuData& m);

// Which rows a level's window shows. A menu that fits shows all of them;
// one cut to the work area (`scrolls`) shows the rows from `first` on that
// fit whole between an upper and a lower scroll strip.
struct RowView {
  int first = 0;
  bool scrolls = false;
};

// The view for a window of client size `window`: it scrolls when the menu
// is taller.
RowView viewFor(const MenuData& m, Size window);
// Row `index` in the window's client coordinates (outside the window when
// scrolled away).
Rect rowRect(const MenuData& m, int index, Size window, const RowView& v);
bool rowShown(const MenuData& m, int index, Size window, const RowView& v);
// The shown row under the point, or -1.
int rowAt(const MenuData& m, Point p, Size window, const RowView& v);

enum class Strip { None, Up, Down };
Rect stripRect(Strip strip, Size window);
// The scroll strip under the point (None when the view does not scroll).
Strip stripAt(Point p, Size window, const RowView& v);
// Whether the view can scroll that way.
bool canScroll(const MenuData& m, Size window, const RowView& v, Strip way);
// Scrolls one row that way; false when it cannot.
bool scrollStep(const MenuData& m, Size window, RowView& v, Strip way);
// Scrolls as little as needed for row `index` to show whole.
void scrollToShow(const MenuData& m, Size window, RowView& v, int index);

// The screen area menus stay inside: between the task bar and the soft-key
// bar (menubar::workArea), or the whole screen when no bars are known.
Rect menuArea();
// The window of a menu of `size` opened at `at` with the TPM_ alignment:
// on the side of the point the flags ask for, on the other side when it
// does not fit there, shifted along when it fits on neither, and cut to
// `area` when larger than it.
Rect placeMenu(Size size, Point at, unsigned flags, const Rect& area);
// The window of a submenu of `size` opened from `row` (screen) of the
// menu whose window is `parent`: beside the parent (right, or left when
// there is no room), its first row level with `row`, or its last row level
// with it when there is no room below; shifted and cut as above.
Rect placeSubmenu(Size size, const Rect& parent, const Rect& row, const Rect& area);

}  // namespace platform::menu
