// The menu module's own data, shared by menu.cpp and menu_popup.cpp.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/menubar.h"

namespace platform::menu {

struct Item {
  int command = 0;
  std::u16string text;
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  Hmenu submenu = kNoMenu;
};

struct MenuData {
  std::vector<Item> items;
};

// The menu's data, or null for a handle that names no menu.
MenuData* data(Hmenu menu);

}  // namespace platform::menu
