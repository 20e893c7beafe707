// Drives the shared text menu the way a user does: a tap-and-hold on a text
// box, then the keys that choose an item once the menu is open.
#pragma once

#include "UiHandset.h"
#include "ui/TextMenu.h"

namespace uitest {

// Holds the pen on `window` at `client`; once the menu is open it notes the
// items' enabled state (also read back from the menu itself into
// `fromMenu`) and chooses `command` with the arrow keys and Enter (0
// closes the menu with Escape). The pen is lifted afterwards.
void holdAndChoose(platform::Hwnd window, platform::Point client, int command,
                   lexora::TextMenuEnables* fromMenu = nullptr);

}  // namespace uitest
