// Popup menus: menus made by the program (or from its menu resources) with
// commands, separators, greyed and checked items and submenus, and
// trackPopupMenu, which shows one as a real popup window at a screen point
// and runs a modal loop until the user chooses an item (pen or keys) or
// closes it (Escape, a tap outside, endMenu()).
//
// The soft-key bars open the right key's submenu through this module: each
// bar gets a live popup made from its menu resource, which its owner may
// change (menuBarPopup) and which is announced with WM_INITMENUPOPUP before
// it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace platform::menu {

// A menu handle; never reused within a run.
enum class Hmenu : std::uint32_t {};
inline constexpr Hmenu kNoMenu{0};

// Item flags, with the handset's values.
inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_ENABLED = 0x0000;
inline constexpr unsigned MF_UNCHECKED = 0x0000;
inline constexpr unsigned MF_BYCOMMAND = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_DISABLED = 0x0002;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_POPUP = 0x0010;      // idOrSubmenu is an Hmenu
inline constexpr unsigned MF_BYPOSITION = 0x0400;
inline constexpr unsigned MF_SEPARATOR = 0x0800;

// trackPopupMenu flags.
inline constexpr unsigned TPM_LEFTALIGN = 0x0000;
inline constexpr unsigned TPM_TOPALIGN = 0x0000;
inline constexpr unsigned TPM_CENTERALIGN = 0x0004;
inline constexpr unsigned TPM_RIGHTALIGN = 0x0008;
inline constexpr unsigned TPM_VCENTERALIGN = 0x0010;
inline constexpr unsigned TPM_BOTTOMALIGN = 0x0020;
inline constexpr unsigned TPM_NONOTIFY = 0x0080;  // no WM_INITMENUPOPUP
inline constexpr unsigned TPM_RETURNCMD = 0x0100;

// Sent to the owner before a menu (or a submenu) shows: wParam = the Hmenu,
// lParam = the submenu's position in its parent (0 for the menu itself).
inline constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;

// Bounds: items in one menu, units of one item's text, menus alive.
inline constexpr std::size_t kMaxMenuItems = 256;
inline constexpr std::size_t kMaxItemText = 256;
inline constexpr std::size_t kMaxMenus = 4096;

Hmenu createPopupMenu();
// A popup made from menu resource `id`: its items, submenus made as
// popups. kNoMenu when there is no such resource.
Hmenu loadMenu(int resourceId);
// Destroys the menu and its submenus.
bool destroyMenu(Hmenu menu);
bool isMenu(Hmenu menu);

// `item` is a position with MF_BYPOSITION, else a command (searched in
// submenus too). Functions return false / -1 when there is no such item.
bool appendMenu(Hmenu menu, unsigned flags, std::uintptr_t idOrSubmenu, std::u16string_view text = {});
// Before the item; a position past the end (or -1) appends.
bool insertMenu(Hmenu menu, unsigned item, unsigned flags, std::uintptr_t idOrSubmenu, std::u16string_view text = {});
// Removes the item; a submenu there is destroyed too.
bool deleteMenu(Hmenu menu, unsigned item, unsigned flags);
// Returns the previous MF_GRAYED | MF_DISABLED bits, or -1.
int enableMenuItem(Hmenu menu, unsigned item, unsigned flags);
// Returns the previous MF_CHECKED bit, or -1.
int checkMenuItem(Hmenu menu, unsigned item, unsigned flags);
bool setMenuItemText(Hmenu menu, unsigned item, unsigned flags, std::u16string_view text);

int getMenuItemCount(Hmenu menu);
// The command at a position; -1 for a submenu or no item, 0 for a separator.
int getMenuItemID(Hmenu menu, int position);
Hmenu getSubMenu(Hmenu menu, int position);
// MF_ flags of the item, or 0xFFFFFFFF for none.
unsigned getMenuState(Hmenu menu, unsigned item, unsigned flags);
std::u16string getMenuString(Hmenu menu, unsigned item, unsigned flags);

// Shows the menu at screen point (x, y), aligned by the TPM_ flags and kept
// on the screen, and runs a modal loop. With TPM_RETURNCMD returns the
// chosen command (0 when closed without a choice); otherwise posts
// WM_COMMAND (command, 0) to the owner and returns 1 for a choice, 0 if none.
// A quit message during the loop closes the menu and stays pending.
int trackPopupMenu(Hmenu menu, unsigned flags, int x, int y, Hwnd owner);
// Closes the menu that is being tracked (as Escape would).
void endMenu();
bool menuOpen();

// The live popup of a soft-key bar's item at `position` of its menu
// resource (1 is the right key's "菜单"), made on first use and destroyed
// with the bar. kNoMenu when that item is no submenu.
Hmenu menuBarPopup(Hwnd bar, int position = 1);

// Makes the soft-key bars open their right key's popup here and send the
// chosen command to the bar's owner (registerControls does this).
void attachToMenuBars();

}  // namespace platform::menu
