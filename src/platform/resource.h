// The program's resources as the platform sees them: string tables, menus
// and icons, each under the numeric identifier the program gives it. The
// program registers its tables once at start-up (its resource folder holds
// them); the platform's menu, dialog and window code loads from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::resource {

// One item of a menu resource: a command with its text, a separator, or a
// submenu (a popup item whose children are `items`).
struct MenuItem {
  int command = 0;             // 0 for separators and submenus
  std::u16string text;         // empty for separators
  bool separator = false;
  bool grayed = false;
  std::vector<MenuItem> items; // children of a submenu
};

struct Menu {
  int id = 0;
  std::vector<MenuItem> items;
};

// A dialog template: the box and its controls with fixed identifiers, in
// dialog units (a quarter of the platform font's average character width
// across, an eighth of its height down). Controls get WS_CHILD | WS_VISIBLE
// and their own `style` (WS_TABSTOP, ES_ / SS_ / LBS_ / BS_ styles).
struct DialogControl {
  std::string className;  // "STATIC", "EDIT", "LISTBOX", "BUTTON"
  std::u16string text;    // an SS_ICON static: "#N" for icon N
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t style = 0;
};

struct Dialog {
  int id = 0;
  std::u16string caption;
  int x = 0, y = 0, cx = 0, cy = 0;  // x = y = 0 centres the box on the screen
  std::vector<DialogControl> controls;
};

void registerString(int id, std::u16string_view text);
void registerMenu(Menu menu);
// An icon is a picture file relative to the program folder; the first of
// the files that loads is the icon (layouts differ in which they carry).
void registerIcon(int id, std::vector<std::string> relativePaths);
void registerDialog(Dialog dialog);

// Copies string `id` into `buffer` (at most capacity - 1 units plus a
// terminator, as the handset's LoadString does). Returns the units copied, or
// 0 when there is no such string.
int loadString(int id, char16_t* buffer, std::size_t capacity);
std::u16string loadString(int id);

// The registered menu, or null.
const Menu* findMenu(int id);

// The registered dialog template, or null.
const Dialog* findDialog(int id);

// The picture files of an icon, relative to the program folder, in the
// order they are tried; empty when there is no such icon.
std::vector<std::string> iconPaths(int id);

}  // namespace platform::resource
