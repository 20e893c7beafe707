// The popup's modal window: a borderless top-level window owned by the
// owner's top-level window, holding one text control (1013) that covers it.
// While it is open the owner is disabled and a nested message loop runs;
// messages for every other window (the owner's included) are still
// delivered.
#pragma once

#include "platform/window.h"

namespace lexora {

// `proc` gets the window's messages first: WM_INITDIALOG once the text
// control exists, then everything else; a non-zero answer means handled.
using PopupProc = platform::LResult (*)(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);

// Opens the window over `owner` and returns once endPopupDialog closed it
// (true), or at once when it cannot be made (false). A quit message ends
// the loop too and stays pending.
bool runPopupDialog(platform::Hwnd owner, PopupProc proc);
void endPopupDialog(platform::Hwnd popup);

}  // namespace lexora
