// What the control files share among themselves (not for other modules).
#pragma once

#include <optional>
#include <string>

#include "platform/window.h"

namespace platform::controls {

bool registerStaticClass();
bool registerButtonClass();
bool registerEditClass();
bool registerListBoxClass();

// The '*'s a password edit shows, or nothing for any other window.
std::optional<std::u16string> editShownText(Hwnd window);

// The rows and selection of the list box with that control id (the visible
// one first), for automation's `items`.
struct ListRows {
  std::vector<std::u16string> rows;
  int selected = -1;
};
std::optional<ListRows> listRowsFor(int controlId);

// WM_COMMAND (control id, code, control) to the control's parent.
void notifyParent(Hwnd control, unsigned code);

}  // namespace platform::controls
