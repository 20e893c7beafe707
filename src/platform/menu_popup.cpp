// Showing a popup menu: one window per open level (the menu and the
// submenus opened from it), a modal loop that takes the pen and the keys,
// and the soft-key bars' right key.
#include <algorithm>

#include "platform/menu_geometry.h"

namespace platform::menu {
namespace {

constexpr char kPopupClass[] = "menu_popup";
constexpr gdi::Color kFace = gdi::rgb(255, 255, 255);
constexpr gdi::Color kFrame = gdi::rgb(72, 88, 112);
constexpr gdi::Color kHot = gdi::rgb(49, 106, 197);
constexpr gdi::Color kGrey = gdi::rgb(150, 150, 150);
constexpr gdi::Color kRule = gdi::rgb(200, 206, 214);

struct Level {
  Hmenu menu = kNoMenu;
  Hwnd window = kNoWindow;
  int hot = -1;  // highlighted item
  RowView view;  // the rows shown (a menu cut to the work area scrolls)
};

struct Tracking {
  std::vector<Level> levels;
  Hwnd owner = kNoWindow;
  unsigned flags = 0;
  bool done = false;
  int result = 0;
};

Tracking* gTracking = nullptr;

// ---- Painting --------------------------------------------------------------------

// A tick inside the check column (r), kept clear of the text beside it.
void drawCheck(gdi::Dc& dc, Rect r, gdi::Color c) {
  int s = std::max(3, r.width() / 3);
  int cx = r.left + r.width() / 2, cy = r.top + r.height() / 2;
  int pen = std::max(1, s / 4);
  dc.line({cx - s, cy}, {cx - s / 3, cy + s * 2 / 3}, c, pen);
  dc.line({cx - s / 3, cy + s * 2 / 3}, {cx + s, cy - s * 2 / 3}, c, pen);
}

void drawArrow(gdi::Dc& dc, Rect r, gdi::Color c) {
  int s = std::max(3, r.height() / 5);
  int cx = r.left + r.width() / 2 - s / 2, cy = r.top + r.height() / 2;
  for (int i = 0; i < s; ++i) dc.fillRect({cx + i, cy - (s - i), cx + i + 1, cy + (s - i)}, c);
}

// A scroll strip of a cut menu: a triangle pointing the way it scrolls,
// grey when the menu cannot scroll further that way.
void drawStrip(gdi::Dc& dc, Rect r, bool up, bool enabled) {
  int s = std::max(2, r.height() / 3);
  int cx = r.left + r.width() / 2, top = r.top + (r.height() - s) / 2;
  gdi::Color c = enabled ? kFrame : kRule;
  for (int i = 0; i < s; ++i) {
    int half = up ? i + 1 : s - i;
    dc.fillRect({cx - half, top + i, cx + half, top + i + 1}, c);
  }
}

void paintItem(gdi::Dc& dc, const Item& it, Rect row, bool hot) {
  if (it.separator) {
    int y = row.top + row.height() / 2;
    dc.fillRect({row.left + gutter() / 2, y, row.right - gutter() / 2, y + 1}, kRule);
    return;
  }
  if (hot) dc.fillRect(row, kHot);
  gdi::Color ink = it.grayed ? kGrey : hot ? gdi::kWhite : gdi::kBlack;
  dc.setTextColor(ink);
  Rect text{row.left + gutter(), row.top, row.right - gutter(), row.bottom};
  dc.drawText(it.text, text, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_END_ELLIPSIS);
  if (it.checked) drawCheck(dc, {row.left, row.top, row.left + gutter(), row.bottom}, ink);
  if (it.submenu != kNoMenu) drawArrow(dc, {row.right - gutter(), row.top, row.right, row.bottom}, ink);
}

Level* levelOf(Hwnd window) {
  if (gTracking == nullptr) return nullptr;
  for (Level& l : gTracking->levels)
    if (l.window == window) return &l;
  return nullptr;
}

void paint(Hwnd h) {
  PaintScope scope(h);
  gdi::Dc& dc = scope.dc();
  Rect client = getClientRect(h);
  dc.fillRect(client, kFace);
  dc.frameRect(client, kFrame, kBorder);
  Level* level = levelOf(h);
  MenuData* m = level ? data(level->menu) : nullptr;
  if (m == nullptr) return;
  const Size size{client.width(), client.height()};
  const RowView& v = level->view;
  for (int i = v.first; rowShown(*m, i, size, v); ++i)
    paintItem(dc, m->items[static_cast<std::size_t>(i)], rowRect(*m, i, size, v), i == level->hot);
  if (!v.scrolls) return;
  for (Strip way : {Strip::Up, Strip::Down})
    drawStrip(dc, stripRect(way, size), way == Strip::Up, canScroll(*m, size, v, way));
}

// ---- Opening, choosing, closing ----------------------------------------------------

void closeLevelsAbove(std::size_t keep) {
  while (gTracking->levels.size() > keep) {
    destroyWindow(gTracking->levels.back().window);
    gTracking->levels.pop_back();
  }
}

// The size of a window's client area (the popups have no frame).
Size sizeOf(Hwnd window) {
  Rect r = getClientRect(window);
  return {r.width(), r.height()};
}

// Tells the owner, then shows the menu in the window that `placing` gives
// for its size (inside the work area).
template <typename Placing>
bool openLevel(Hmenu menu, int position, Placing placing) {
  if (!(gTracking->flags & TPM_NONOTIFY))
    sendMessage(gTracking->owner, WM_INITMENUPOPUP, static_cast<WParam>(menu), position);
  MenuData* m = data(menu);
  if (m == nullptr || m->items.empty()) return false;
  Rect r = placing(menuSize(*m), menuArea());
  Hwnd w = createWindow({.className = kPopupClass,
                         .style = WS_POPUP | WS_VISIBLE,
                         .rect = r,
                         .parent = gTracking->owner,
                         .exStyle = WS_EX_NOACTIVATE});
  if (w == kNoWindow) return false;
  gTracking->levels.push_back({menu, w, -1, viewFor(*m, sizeOf(w))});
  return true;
}

// Opens the submenu of item `index` of level `depth`, beside its row.
void openSubmenu(std::size_t depth, int index) {
  Level& l = gTracking->levels[depth];
  MenuData* m = data(l.menu);
  Hmenu sub = m->items[static_cast<std::size_t>(index)].submenu;
  closeLevelsAbove(depth + 1);
  const Rect win = getWindowRect(l.window);
  const Rect row = rowRect(*m, index, sizeOf(l.window), l.view).offset(win.left, win.top);
  if (!openLevel(sub, index, [&](Size size, const Rect& area) { return placeSubmenu(size, win, row, area); }))
    return;
  if (!gTracking->levels.empty()) gTracking->levels.back().hot = -1;
}

// Ends the loop; the empty message wakes it when the end comes from a
// queued call rather than from a message.
void finish(int command) {
  gTracking->done = true;
  gTracking->result = command;
  postMessage(gTracking->owner, WM_NULL, 0, 0);
}

// Acts on item `index` of level `depth`: a command is chosen, a submenu
// opens, a greyed item or a separator does nothing.
void activate(std::size_t depth, int index) {
  MenuData* m = data(gTracking->levels[depth].menu);
  if (m == nullptr || index < 0 || index >= static_cast<int>(m->items.size())) return;
  const Item& it = m->items[static_cast<std::size_t>(index)];
  if (it.separator || it.grayed) return;
  if (it.submenu != kNoMenu) openSubmenu(depth, index);
  else finish(it.command);
}

// Highlights a row, scrolling a cut menu so that it shows.
void setHot(Level& l, int index) {
  if (l.hot == index) return;
  l.hot = index;
  if (MenuData* m = data(l.menu)) scrollToShow(*m, sizeOf(l.window), l.view, index);
  invalidateRect(l.window, nullptr, false);
}

std::size_t depthOf(const Level* l) { return static_cast<std::size_t>(l - gTracking->levels.data()); }

// The pen over a popup: the row under it is highlighted; lifting it over
// the row chooses it. A press on a scroll strip of a cut menu scrolls it
// by one row.
LResult popupProc(Hwnd h, std::uint32_t msg, WParam w, LParam lp) {
  Level* l = levelOf(h);
  switch (msg) {
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      MenuData* m = l ? data(l->menu) : nullptr;
      if (m == nullptr) return 0;
      const Point p = pointFromLParam(lp);
      const Size size = sizeOf(h);
      int row = rowAt(*m, p, size, l->view);
      if (msg == WM_LBUTTONDOWN) closeLevelsAbove(depthOf(l) + 1);
      l = levelOf(h);
      if (msg == WM_LBUTTONDOWN && scrollStep(*m, size, l->view, stripAt(p, size, l->view)))
        invalidateRect(h, nullptr, false);
      setHot(*l, row);
      if (msg == WM_LBUTTONUP && row >= 0) activate(depthOf(l), row);
      return 0;
    }
    default: return defWindowProc(h, msg, w, lp);
  }
}

// ---- Keys ----------------------------------------------------------------------

int step(const MenuData& m, int from, int delta) {
  int n = static_cast<int>(m.items.size());
  int i = from;
  for (int tries = 0; tries < n; ++tries) {
    i = i < 0 ? (delta > 0 ? 0 : n - 1) : (i + delta + n) % n;
    if (!m.items[static_cast<std::size_t>(i)].separator) return i;
  }
  return from;
}

void key(unsigned vk) {
  Level& l = gTracking->levels.back();
  std::size_t depth = gTracking->levels.size() - 1;
  MenuData* m = data(l.menu);
  if (m == nullptr) return finish(0);
  switch (vk) {
    case VK_UP: setHot(l, step(*m, l.hot, -1)); break;
    case VK_DOWN: setHot(l, step(*m, l.hot, 1)); break;
    case VK_RIGHT:
      if (l.hot >= 0 && m->items[static_cast<std::size_t>(l.hot)].submenu != kNoMenu) {
        activate(depth, l.hot);
        if (gTracking->levels.size() > depth + 1) {
          Level& sub = gTracking->levels.back();
          setHot(sub, step(*data(sub.menu), -1, 1));
        }
      }
      break;
    case VK_LEFT:
      if (depth > 0) closeLevelsAbove(depth);
      break;
    case VK_ESCAPE:
      if (depth > 0) closeLevelsAbove(depth);
      else finish(0);
      break;
    case VK_RETURN:
      if (l.hot >= 0) activate(depth, l.hot);
      break;
    default: break;
  }
}

bool isPen(std::uint32_t msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_MOUSEMOVE || msg == WM_LBUTTONDBLCLK ||
         msg == WM_PENHOLD;
}

// What the modal loop does with a message before the windows see it: keys
// drive the menu, pen input outside the popups is swallowed (a press there
// closes the menu). True when the message is used up.
bool intercept(const Msg& m) {
  if (m.message == WM_KEYDOWN) {
    key(static_cast<unsigned>(m.wParam));
    return true;
  }
  if (m.message == WM_KEYUP || m.message == WM_CHAR) return true;
  if (!isPen(m.message) || levelOf(m.hwnd) != nullptr) return false;
  if (m.message == WM_LBUTTONDOWN) finish(0);
  return true;
}

void runLoop() {
  Msg m;
  while (!gTracking->done) {
    if (!isWindow(gTracking->owner) || gTracking->levels.empty()) break;
    if (!getMessage(m)) {
      postQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (intercept(m)) continue;
    translateMessage(m);
    dispatchMessage(m);
  }
}

bool registerPopupClass() {
  return isClassRegistered(kPopupClass) || registerClass({.name = kPopupClass, .proc = popupProc});
}

}  // namespace

int trackPopupMenu(Hmenu menu, unsigned flags, int x, int y, Hwnd owner) {
  if (gTracking != nullptr || !isMenu(menu) || !isWindow(owner) || !registerPopupClass()) return 0;
  Tracking t;
  t.owner = owner;
  t.flags = flags;
  gTracking = &t;
  if (openLevel(menu, 0, [&](Size size, const Rect& area) { return placeMenu(size, {x, y}, flags, area); }))
    runLoop();
  closeLevelsAbove(0);
  gTracking = nullptr;
  int command = t.done ? t.result : 0;
  if (command == 0 || (flags & TPM_RETURNCMD)) return command;
  postMessage(owner, WM_COMMAND, static_cast<WParam>(command), 0);
  return 1;
}

void endMenu() {
  if (gTracking != nullptr) finish(0);
}

bool menuOpen() { return gTracking != nullptr; }

// The right soft key: a second press while the popup is open closes it;
// otherwise the bar's live popup opens above the bar's right end and the
// choice goes to the bar's owner.
void attachToMenuBars() {
  menubar::setPopupOpener([](Hwnd bar, const resource::MenuItem& submenu) {
    if (menuOpen()) {
      endMenu();
      return;
    }
    const resource::Menu* r = menubar::menuOf(bar);
    if (r == nullptr) return;
    int position = static_cast<int>(&submenu - r->items.data());
    if (position < 0 || position >= static_cast<int>(r->items.size())) position = 1;
    Hmenu m = menuBarPopup(bar, position);
    Hwnd owner = menubar::ownerOf(bar);
    Rect at = getWindowRect(bar);
    int command = trackPopupMenu(m, TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD, at.right, at.top, owner);
    if (command != 0) postMessage(owner, WM_COMMAND, static_cast<WParam>(command), 0);
  });
  // Automation's `menu` command asks the live popup, greyed items and all,
  // after its owner has brought it up to date as it does before the popup
  // opens (WM_INITMENUPOPUP), so the choice sees what a user would see.
  menubar::setLiveCommandState([](Hwnd bar, int position, int command) {
    Hmenu popup = menuBarPopup(bar, position);
    sendMessage(menubar::ownerOf(bar), WM_INITMENUPOPUP, static_cast<WParam>(popup), position);
    unsigned state = getMenuState(popup, static_cast<unsigned>(command), MF_BYCOMMAND);
    if (state == 0xFFFFFFFFu) return -1;
    return (state & (MF_GRAYED | MF_DISABLED)) ? 0 : 1;
  });
}

}  // namespace platform::menu
