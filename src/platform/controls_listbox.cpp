// The "LISTBOX" control: one column of text rows with one selection,
// driven by pen (tap or drag over the rows, the scroll bar) and keys, with
// LBN_SELCHANGE for changes the user makes.
#include <algorithm>
#include <map>

#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/controls_scrollbar.h"

namespace platform::controls {
namespace {

constexpr gdi::Color kHighlight = gdi::rgb(49, 106, 197);

// State of one list box. `selected` is -1 for no selection, `top` is the first row drawn, and
// `dragging` means a press that began on a row, apart from the thumb drag that `bar` tracks
// itself.
struct List {
  std::vector<std::u16string> items;
  int selected = -1;
  int top = 0;
  bool dragging = false;
  gdi::Font font = gdi::systemFont();
  ScrollBar bar;
};

// Entries are added on WM_CREATE and erased on WM_NCDESTROY. A std::map keeps references to other
// entries valid meanwhile, so a List& survives another list box coming or going.
std::map<Hwnd, List>& lists() {
  static std::map<Hwnd, List> l;
  return l;
}

int count(const List& l) { return static_cast<int>(l.items.size()); }
// Font height plus a quarter: 16 gives 20. The minimum of 1 keeps the divisions by row height off
// zero.
int itemHeight(const List& l) { return std::max(1, l.font.height() + l.font.height() / 4); }

int borderWidth(Hwnd h) { return (getStyle(h) & WS_BORDER) ? 1 : 0; }

// The client area less the border: rows and bar go inside it.
Rect inner(Hwnd h) {
  Rect c = getClientRect(h);
  int b = borderWidth(h);
  return {c.left + b, c.top + b, c.right - b, c.bottom - b};
}

// Whole rows that fit (at least one): the page for scrolling.
int pageRows(Hwnd h, const List& l) { return std::max(1, inner(h).height() / itemHeight(l)); }

ScrollInfo scrollInfo(Hwnd h, const List& l) { return {count(l), pageRows(h, l), l.top}; }

// The decision rests on height and row count alone, so taking the bar's width off the rows
// afterwards cannot change it.
bool barShown(Hwnd h, const List& l) {
  std::uint32_t style = getStyle(h);
  if (!(style & WS_VSCROLL)) return false;
  return (style & LBS_DISABLENOSCROLL) || l.bar.needed(scrollInfo(h, l));
}

Rect rowsArea(Hwnd h, const List& l) {
  Rect c = inner(h);
  if (barShown(h, l)) c.right -= scrollBarWidth();
  return c;
}

// The bar's place is worked out anew before each paint and press, since rows, size or style may
// have changed. An empty rectangle stands for a hidden bar.
void placeBar(Hwnd h, List& l) {
  Rect c = inner(h);
  l.bar.place(barShown(h, l) ? Rect{c.right - scrollBarWidth(), c.top, c.right, c.bottom} : Rect{});
}

void scrollTo(Hwnd h, List& l, int top) {
  int clamped = clampScroll(scrollInfo(h, l), top);
  if (clamped != l.top) {
    l.top = clamped;
    invalidateRect(h, nullptr, false);
  }
}

// Scrolls by the least that shows the row. With 5 rows to a page and top 0, index 7 moves top to
// 3, making it the last full row.
void ensureVisible(Hwnd h, List& l, int index) {
  if (index < 0) return;
  int page = pageRows(h, l);
  if (index < l.top) scrollTo(h, l, index);
  else if (index >= l.top + page) scrollTo(h, l, index - page + 1);
}

// Selects a row (clamped; -1 for none), shows it, and tells the parent
// when the user changed it and the list reports changes.
void select(Hwnd h, List& l, int index, bool byUser) {
  index = count(l) == 0 ? -1 : std::clamp(index, -1, count(l) - 1);
  // Also keeps a drag within one row from notifying the parent again on each move.
  if (index == l.selected) return;
  l.selected = index;
  ensureVisible(h, l, index);
  invalidateRect(h, nullptr, false);
  // Comes last so that a parent asking for LB_GETCURSEL in its handler gets the new row. The
  // callers in this file do not touch the list after select() returns; keep it that way, as the
  // handler may change it.
  if (byUser && (getStyle(h) & LBS_NOTIFY)) notifyParent(h, LBN_SELCHANGE);
}

void paint(Hwnd h, List& l) {
  PaintScope scope(h);
  gdi::Dc& dc = scope.dc();
  dc.selectFont(l.font);
  dc.setTextColor(isWindowEnabled(h) ? gdi::kBlack : gdi::rgb(128, 128, 128));
  // The parent gets the Dc itself and may set another text colour, so the default goes in before
  // the call and the colour is read back after it. The result carries the background, white if it
  // gives none.
  LResult hook = sendMessage(getParent(h), WM_CTLCOLORLISTBOX, reinterpret_cast<WParam>(&dc), static_cast<LParam>(h));
  gdi::Color normal = dc.textColor();
  Rect client = getClientRect(h);
  dc.fillRect(client, colorFromResult(hook).value_or(gdi::kWhite));
  placeBar(h, l);
  Rect area = rowsArea(h, l);
  int ih = itemHeight(l);
  // LBS_NOINTEGRALHEIGHT allows one partial row at the bottom, clipped to the area. With 50 pixels
  // and rows of 20, two fit whole and a third shows its upper 10; without the style the loop stops
  // after two.
  int rows = pageRows(h, l) + ((getStyle(h) & LBS_NOINTEGRALHEIGHT) ? 1 : 0);
  gdi::Dc rowsDc = dc;
  rowsDc.intersectClip(area);
  for (int i = l.top; i < count(l) && i < l.top + rows; ++i) {
    Rect row{area.left, area.top + (i - l.top) * ih, area.right, area.top + (i - l.top + 1) * ih};
    if (!(getStyle(h) & LBS_NOINTEGRALHEIGHT) && row.bottom > area.bottom) break;
    bool sel = i == l.selected;
    if (sel) rowsDc.fillRect(row, kHighlight);
    rowsDc.setTextColor(sel ? gdi::kWhite : normal);
    Rect text{row.left + kListTextInsetLeft, row.top, row.right - kListTextInsetRight, row.bottom};
    rowsDc.drawText(l.items[static_cast<std::size_t>(i)], text,
                    gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_END_ELLIPSIS | gdi::DT_NOPREFIX);
  }
  if (barShown(h, l)) l.bar.paint(dc, scrollInfo(h, l));
  if (int b = borderWidth(h)) dc.frameRect(client, gdi::rgb(128, 138, 150), b);
}

// Needs a non-empty list, as the clamp's upper bound would otherwise fall below 0. A point above
// the rows gives the row before top, so dragging up there scrolls back one row per move. The sign
// is tested separately because integer division would turn -5 / 20 into 0.
int rowAt(Hwnd h, const List& l, Point p) {
  int y = p.y - rowsArea(h, l).top;
  int row = l.top + (y < 0 ? -1 : y / itemHeight(l));
  return std::clamp(row, 0, count(l) - 1);
}

void penDown(Hwnd h, List& l, Point p) {
  if (getFocus() != h) setFocus(h);
  placeBar(h, l);
  ScrollInfo s = scrollInfo(h, l);
  switch (l.bar.press(p, s)) {
    case ScrollHit::PageUp: scrollTo(h, l, l.top - s.page); return;
    case ScrollHit::PageDown: scrollTo(h, l, l.top + s.page); return;
    case ScrollHit::Thumb: return;
    case ScrollHit::None: break;
  }
  // A bar shown with nothing to scroll reports None for a press, so its rectangle is checked here
  // to keep the press from selecting the row beside it.
  if (l.bar.rect().contains(p) || count(l) == 0) return;
  int y = p.y - rowsArea(h, l).top;
  // rowAt() clamps, so without this a tap on the blank space would pick the last row. With 3 rows
  // of 20 and y = 70, 70 / 20 = 3 is past the end.
  if (l.top + y / itemHeight(l) >= count(l)) return;  // below the last row
  l.dragging = true;
  select(h, l, rowAt(h, l, p), true);
}

void penMove(Hwnd h, List& l, Point p) {
  if (l.bar.dragging()) {
    scrollTo(h, l, l.bar.drag(p, scrollInfo(h, l)));
    return;
  }
  // The count is checked again because the rows can be removed between press and move.
  if (l.dragging && count(l) > 0) select(h, l, rowAt(h, l, p), true);
}

// Returns whether the key was used; listProc hands the others to defWindowProc. Moves past the
// last row are left to the clamp in select().
bool keyDown(Hwnd h, List& l, unsigned vk) {
  if (count(l) == 0) return vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END;
  int page = pageRows(h, l);
  int sel = l.selected;
  switch (vk) {
    case VK_UP: case VK_LEFT: select(h, l, sel < 0 ? 0 : sel - 1 < 0 ? 0 : sel - 1, true); return true;
    case VK_DOWN: case VK_RIGHT: select(h, l, sel + 1, true); return true;
    case VK_HOME: select(h, l, 0, true); return true;
    case VK_END: select(h, l, count(l) - 1, true); return true;
    // Paging keeps one row in common: with 5 rows to a page, row 7 goes to 3, and VK_NEXT takes 3
    // back to 7.
    case VK_PRIOR: select(h, l, std::max(0, sel - page + 1), true); return true;
    case VK_NEXT: select(h, l, sel + page - 1, true); return true;
    default: return false;
  }
}

char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// A typed character selects the next row (after the selection, wrapping)
// that starts with it, ignoring ASCII case.
void typeChar(Hwnd h, List& l, char16_t c) {
  if (c < 0x20 || count(l) == 0) return;
  for (int step = 1; step <= count(l); ++step) {
    // With 4 rows and row 2 selected the order is 3, 0, 1, 2. The current row is tried last, so a
    // sole match leaves the selection as it is.
    int i = (std::max(l.selected, -1) + step) % count(l);
    const std::u16string& t = l.items[static_cast<std::size_t>(i)];
    if (!t.empty() && fold(t[0]) == fold(c)) {
      select(h, l, i, true);
      return;
    }
  }
}

// LB_ADDSTRING / LB_INSERTSTRING: the index it went to, LB_ERRSPACE when
// the list is full, LB_ERR for an index past the end.
LResult insert(Hwnd h, List& l, LParam text, long long at, bool sorted) {
  if (l.items.size() >= kMaxListItems) return LB_ERRSPACE;
  // A null pointer adds an empty row.
  std::u16string_view t = text ? std::u16string_view(reinterpret_cast<const char16_t*>(text)) : std::u16string_view();
  t = t.substr(0, std::min(t.size(), kMaxListItemText));
  if (at < 0) at = count(l);
  // A binary search by code unit, which counts on the rows already being in that order; "Z" sorts
  // before "a", and an equal text goes after those present.
  if (sorted) at = std::upper_bound(l.items.begin(), l.items.end(), t) - l.items.begin();
  if (at > count(l)) return LB_ERR;
  l.items.insert(l.items.begin() + at, std::u16string(t));
  // Keeps the same row selected: inserting at 2 with row 2 selected makes it 3.
  if (l.selected >= at) ++l.selected;
  invalidateRect(h, nullptr, false);
  return static_cast<LResult>(at);
}

LResult erase(Hwnd h, List& l, long long at) {
  if (at < 0 || at >= count(l)) return LB_ERR;
  l.items.erase(l.items.begin() + at);
  // Deleting the selected row leaves no selection, and the parent is not notified.
  if (l.selected == at) l.selected = -1;
  else if (l.selected > at) --l.selected;
  // A shorter list may leave top too far down: with 10 rows, a page of 4 and top 6, one deletion
  // lowers the highest top to 5.
  l.top = clampScroll(scrollInfo(h, l), l.top);
  invalidateRect(h, nullptr, false);
  return count(l);
}

LResult listMessage(Hwnd h, List& l, std::uint32_t msg, WParam w, LParam lp) {
  // Read as signed, so a -1 passed in WParam is negative: LB_INSERTSTRING then appends, and
  // LB_SETCURSEL clears the selection and returns LB_ERR.
  auto index = static_cast<long long>(static_cast<std::intptr_t>(w));
  bool valid = index >= 0 && index < count(l);
  switch (msg) {
    case LB_ADDSTRING: return insert(h, l, lp, -1, (getStyle(h) & LBS_SORT) != 0);
    case LB_INSERTSTRING: return insert(h, l, lp, index, false);
    case LB_DELETESTRING: return erase(h, l, index);
    case LB_RESETCONTENT:
      l.items.clear();
      l.selected = -1;
      l.top = 0;
      invalidateRect(h, nullptr, false);
      return 0;
    case LB_SETCURSEL:
      if (!valid) {
        select(h, l, -1, false);
        return LB_ERR;
      }
      select(h, l, static_cast<int>(index), false);
      return static_cast<LResult>(index);
    case LB_GETCURSEL: return l.selected;
    case LB_GETCOUNT: return count(l);
    case LB_GETTEXTLEN: return valid ? static_cast<LResult>(l.items[static_cast<std::size_t>(index)].size()) : LB_ERR;
    case LB_GETTEXT: {
      auto* out = reinterpret_cast<char16_t*>(lp);
      if (!valid || out == nullptr) return LB_ERR;
      const std::u16string& t = l.items[static_cast<std::size_t>(index)];
      // The caller's buffer must hold the LB_GETTEXTLEN length plus one unit for the terminator.
      std::copy(t.begin(), t.end(), out);
      out[t.size()] = 0;
      return static_cast<LResult>(t.size());
    }
    case LB_GETTOPINDEX: return l.top;
    case LB_SETTOPINDEX:
      if (!valid) return LB_ERR;
      scrollTo(h, l, static_cast<int>(index));
      return 0;
    case LB_GETITEMHEIGHT: return itemHeight(l);
    default: return defWindowProc(h, msg, w, lp);
  }
}

LResult listProc(Hwnd h, std::uint32_t msg, WParam w, LParam lp) {
  if (msg == WM_CREATE) {
    lists()[h];
    return 0;
  }
  auto it = lists().find(h);
  if (it == lists().end()) return defWindowProc(h, msg, w, lp);
  List& l = it->second;
  switch (msg) {
    // `l` dangles after the erase, so only the message's own arguments are used from here on.
    case WM_NCDESTROY: lists().erase(it); return defWindowProc(h, msg, w, lp);
    case WM_PAINT: paint(h, l); return 0;
    // Reported as done, since paint() fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      // A taller window fits more rows, which lowers the highest allowed top.
      l.top = clampScroll(scrollInfo(h, l), l.top);
      invalidateRect(h, nullptr, false);
      return 0;
    case WM_SETFONT:
      if (w) l.font = *reinterpret_cast<const gdi::Font*>(w);
      invalidateRect(h, nullptr, false);
      return 0;
    case WM_LBUTTONDOWN: penDown(h, l, pointFromLParam(lp)); return 0;
    case WM_MOUSEMOVE: if (w & MK_LBUTTON) penMove(h, l, pointFromLParam(lp)); return 0;
    case WM_LBUTTONUP: l.dragging = false; l.bar.release(); return 0;
    case WM_KEYDOWN: return keyDown(h, l, static_cast<unsigned>(w)) ? 0 : defWindowProc(h, msg, w, lp);
    case WM_CHAR: typeChar(h, l, static_cast<char16_t>(w)); return 0;
    case WM_ENABLE: invalidateRect(h, nullptr, false); return 0;
    default: return listMessage(h, l, msg, w, lp);
  }
}

}  // namespace

bool registerListBoxClass() {
  if (isClassRegistered(kListBoxClass)) return true;
  return registerClass({.name = kListBoxClass, .proc = listProc});
}

// The visible list box with the id wins over a hidden one.
std::optional<ListRows> listRowsFor(int controlId) {
  const List* best = nullptr;
  bool bestVisible = false;
  for (const auto& [h, l] : lists()) {
    if (getDlgCtrlId(h) != controlId) continue;
    bool visible = isWindowVisible(h);
    if (best == nullptr || (visible && !bestVisible)) {
      best = &l;
      bestVisible = visible;
    }
  }
  if (best == nullptr) return std::nullopt;
  // Copies the rows, so the result outlives the list box.
  return ListRows{best->items, best->selected};
}

}  // namespace platform::controls
