// Popup menus as data: the table of live menus and the item operations.
// Showing and tracking a menu is in menu_popup.cpp.
#include "platform/menu.h"

#include <algorithm>

#include "platform/menu_internal.h"
#include "platform/resource.h"

namespace platform::menu {
namespace {

// Live menus by handle value. A map keeps each MenuData at its address while other menus are added
// or erased, so a pointer from data() stays good until that menu itself is destroyed.
struct Table {
  std::map<std::uint32_t, MenuData> menus;
  // Starts at 1 because 0 is kNoMenu, and only counts up, so a stale handle finds nothing instead
  // of a newer menu.
  std::uint32_t next = 1;
};

Table& table() {
  static Table t;
  return t;
}

std::u16string cut(std::u16string_view text) { return std::u16string(text.substr(0, std::min(text.size(), kMaxItemText))); }

// The item named by `item` and `flags`: a position, or the first item with
// that command, looked for in submenus too. Null when there is none.
Item* locate(Hmenu menu, unsigned item, unsigned flags, MenuData** owner = nullptr, std::size_t* pos = nullptr) {
  MenuData* m = data(menu);
  if (m == nullptr) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (pos) *pos = item;
    return &m->items[item];
  }
  // Depth-first in item order: with the items command 5, a submenu holding command 7, then command
  // 7 again, a search for 7 finds the one in the submenu, and owner and pos name the submenu and
  // 0. The result points into the owner's item vector, so it is good only until items are added or
  // removed there.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    // Submenu items and separators never match a command; they can be named only by position.
    if (it.submenu == kNoMenu && !it.separator && it.command == static_cast<int>(item)) {
      if (owner) *owner = m;
      if (pos) *pos = i;
      return &it;
    }
    if (it.submenu != kNoMenu)
      if (Item* found = locate(it.submenu, item, flags, owner, pos)) return found;
  }
  return nullptr;
}

// An item from append / insert arguments; false for a bad submenu.
bool makeItem(unsigned flags, std::uintptr_t idOrSubmenu, std::u16string_view text, Item& out) {
  out.separator = (flags & MF_SEPARATOR) != 0;
  // Greyed and disabled are kept as one state, so either flag sets it and it is reported as
  // MF_GRAYED.
  out.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  out.checked = (flags & MF_CHECKED) != 0;
  if (flags & MF_POPUP) {
    out.submenu = Hmenu{static_cast<std::uint32_t>(idOrSubmenu)};
    if (!isMenu(out.submenu)) return false;
  } else if (!out.separator) {
    out.command = static_cast<int>(idOrSubmenu);
  }
  if (!out.separator) out.text = cut(text);
  return true;
}

// Builds the popup depth first, each submenu complete before it is attached to its parent. An
// entry with children becomes a submenu and its command is not used.
Hmenu fromResource(const std::vector<resource::MenuItem>& items) {
  Hmenu m = createPopupMenu();
  for (const resource::MenuItem& r : items) {
    if (r.separator) {
      appendMenu(m, MF_SEPARATOR, 0);
    } else if (!r.items.empty()) {
      Hmenu sub = fromResource(r.items);
      // A submenu that could not be attached (the parent is full, or was never made) has no owner,
      // so it is destroyed here and does not stay in the table.
      if (!appendMenu(m, MF_POPUP | (r.grayed ? MF_GRAYED : 0), static_cast<std::uintptr_t>(sub), r.text))
        destroyMenu(sub);
    } else {
      appendMenu(m, MF_STRING | (r.grayed ? MF_GRAYED : 0), static_cast<std::uintptr_t>(r.command), r.text);
    }
  }
  return m;
}

}  // namespace

MenuData* data(Hmenu menu) {
  auto it = table().menus.find(static_cast<std::uint32_t>(menu));
  return it == table().menus.end() ? nullptr : &it->second;
}

Hmenu createPopupMenu() {
  if (table().menus.size() >= kMaxMenus) return kNoMenu;
  std::uint32_t id = table().next++;
  table().menus[id];
  return Hmenu{id};
}

Hmenu loadMenu(int resourceId) {
  const resource::Menu* r = resource::findMenu(resourceId);
  return r == nullptr ? kNoMenu : fromResource(r->items);
}

bool destroyMenu(Hmenu menu) {
  MenuData* m = data(menu);
  if (m == nullptr) return false;
  // The items are moved out and the entry erased before the submenus go, so a menu reached again
  // during the recursion is no longer found and the recursion ends.
  std::vector<Item> items = std::move(m->items);
  table().menus.erase(static_cast<std::uint32_t>(menu));
  for (const Item& it : items)
    if (it.submenu != kNoMenu) destroyMenu(it.submenu);
  return true;
}

bool isMenu(Hmenu menu) { return data(menu) != nullptr; }

bool appendMenu(Hmenu menu, unsigned flags, std::uintptr_t idOrSubmenu, std::u16string_view text) {
  // The largest position is clamped to the item count by insertMenu: in a menu of three items it
  // becomes 3, the end.
  return insertMenu(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, idOrSubmenu, text);
}

bool insertMenu(Hmenu menu, unsigned item, unsigned flags, std::uintptr_t idOrSubmenu, std::u16string_view text) {
  MenuData* m = data(menu);
  Item made;
  if (m == nullptr || m->items.size() >= kMaxMenuItems || !makeItem(flags, idOrSubmenu, text, made)) return false;
  // A menu that held itself would make the search by command in locate() recurse without end.
  if (made.submenu == menu) return false;
  MenuData* owner = m;
  std::size_t pos = m->items.size();
  if (flags & MF_BYPOSITION) {
    pos = std::min<std::size_t>(item, m->items.size());
  } else if (locate(menu, item, flags, &owner, &pos) == nullptr) {
    return false;
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(made));
  return true;
}

bool deleteMenu(Hmenu menu, unsigned item, unsigned flags) {
  MenuData* owner = nullptr;
  std::size_t pos = 0;
  Item* it = locate(menu, item, flags, &owner, &pos);
  if (it == nullptr) return false;
  // Copied before the erase, which leaves `it` invalid.
  Hmenu sub = it->submenu;
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(pos));
  if (sub != kNoMenu) destroyMenu(sub);
  return true;
}

int enableMenuItem(Hmenu menu, unsigned item, unsigned flags) {
  Item* it = locate(menu, item, flags);
  if (it == nullptr) return -1;
  int before = it->grayed ? static_cast<int>(MF_GRAYED) : 0;
  it->grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  return before;
}

int checkMenuItem(Hmenu menu, unsigned item, unsigned flags) {
  Item* it = locate(menu, item, flags);
  if (it == nullptr) return -1;
  int before = it->checked ? static_cast<int>(MF_CHECKED) : 0;
  it->checked = (flags & MF_CHECKED) != 0;
  return before;
}

bool setMenuItemText(Hmenu menu, unsigned item, unsigned flags, std::u16string_view text) {
  Item* it = locate(menu, item, flags);
  if (it == nullptr || it->separator) return false;
  it->text = cut(text);
  return true;
}

int getMenuItemCount(Hmenu menu) {
  MenuData* m = data(menu);
  return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

int getMenuItemID(Hmenu menu, int position) {
  MenuData* m = data(menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size())) return -1;
  const Item& it = m->items[static_cast<std::size_t>(position)];
  if (it.submenu != kNoMenu) return -1;
  return it.separator ? 0 : it.command;
}

Hmenu getSubMenu(Hmenu menu, int position) {
  MenuData* m = data(menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size())) return kNoMenu;
  return m->items[static_cast<std::size_t>(position)].submenu;
}

unsigned getMenuState(Hmenu menu, unsigned item, unsigned flags) {
  Item* it = locate(menu, item, flags);
  if (it == nullptr) return 0xFFFFFFFFu;
  // A greyed, checked submenu gives 0x0001 | 0x0008 | 0x0010 = 0x0019; a plain command gives 0.
  return (it->grayed ? MF_GRAYED : 0) | (it->checked ? MF_CHECKED : 0) | (it->separator ? MF_SEPARATOR : 0) |
         (it->submenu != kNoMenu ? MF_POPUP : 0);
}

std::u16string getMenuString(Hmenu menu, unsigned item, unsigned flags) {
  Item* it = locate(menu, item, flags);
  return it == nullptr ? std::u16string() : it->text;
}

// ---- The soft-key bars' popups ------------------------------------------------

namespace {
// Popups made so far, by bar window and item position. The bar owns them, not the caller of
// menuBarPopup().
std::map<Hwnd, std::map<int, Hmenu>>& barMenus() {
  static std::map<Hwnd, std::map<int, Hmenu>> m;
  return m;
}

// Popups of bars that are gone are destroyed.
void forgetDeadBars() {
  for (auto it = barMenus().begin(); it != barMenus().end();) {
    if (isWindow(it->first)) {
      ++it;
      continue;
    }
    for (auto& [pos, m] : it->second) destroyMenu(m);
    it = barMenus().erase(it);
  }
}
}  // namespace

Hmenu menuBarPopup(Hwnd bar, int position) {
  forgetDeadBars();
  const resource::Menu* r = menubar::menuOf(bar);
  if (r == nullptr || position < 0 || position >= static_cast<int>(r->items.size())) return kNoMenu;
  const resource::MenuItem& item = r->items[static_cast<std::size_t>(position)];
  if (item.items.empty()) return kNoMenu;
  Hmenu& m = barMenus()[bar][position];
  // A new entry starts as kNoMenu and is filled here. Later calls return the same popup with the
  // changes its owner made; if it was destroyed meanwhile, it is made afresh from the resource.
  if (!isMenu(m)) m = fromResource(item.items);
  return m;
}

}  // namespace platform::menu
