// The installer's own window: the parent of the setup library's dialogs.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace platform::installer {

// Creates the window (the desktop area, titled `title`). kNoWindow when the
// window system refuses.
Hwnd createInstallerWindow(std::u16string_view title);

}  // namespace platform::installer
