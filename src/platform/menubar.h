// Soft-key menu bars: the bar along the bottom of the screen that belongs to
// one window and shows two soft keys made from a menu resource. The first
// item of the menu is the left key: pressing it sends its command to the
// owner. The second item is the right key: a submenu opens as a popup (a
// plain command item is sent like the left key).
//
// A bar is a top-level window of class "menu_worker" that paints itself; it
// is shown and hidden with its page, and the visible one is what the soft
// keys and automation's `menu` command act on.
#pragma once

#include <functional>

#include "platform/resource.h"
#include "platform/window.h"

namespace platform::menubar {

// The bar's height for the screen's DPI (26 pixels at 96 dpi).
int barHeight();

// The work area: the desktop area (below the task bar) on the screen, less
// the soft-key band along the bottom. Menus and the popups the platform
// places stay inside it.
Rect workArea();

// Creates and shows the bar of `owner` from menu `menuId`. kNoWindow when the
// menu does not exist.
Hwnd create(Hwnd owner, int menuId);

// The owner and the menu of a bar.
Hwnd ownerOf(Hwnd bar);
const resource::Menu* menuOf(Hwnd bar);

// Enables or disables a soft key (0 left, 1 right), greyed when disabled.
void enableKey(Hwnd bar, int key, bool enable);
bool isKeyEnabled(Hwnd bar, int key);

// Replaces the text of a soft key.
void setKeyText(Hwnd bar, int key, std::u16string_view text);

// Presses a soft key as the pen or the handset's soft-key buttons do.
void pressKey(Hwnd bar, int key);

// The bar that is showing now (the topmost visible one), or kNoWindow.
Hwnd visibleBar();

// Sends `command` to the visible bar's owner as choosing it from that bar's
// menu would. False when no visible bar's menu holds the command, or holds
// it greyed.
bool chooseCommand(int command);

// What the popup of a bar's submenu at `position` says of `command` now (the
// owner may have changed, greyed or added items since the bar was made): 1
// enabled, 0 greyed, -1 not there. The popup-menu module sets this; until
// then the menu resource is asked.
using LiveCommandState = std::function<int(Hwnd bar, int position, int command)>;
void setLiveCommandState(LiveCommandState state);

// Opens the right key's submenu. The popup-menu module sets this; until
// then the right key's submenu does not open.
using PopupOpener = std::function<void(Hwnd bar, const resource::MenuItem& submenu)>;
void setPopupOpener(PopupOpener opener);

}  // namespace platform::menubar
