// The main window: class "LEXORADICT", its soft-key bar from menu 146, the
// layout of the frame inside it, the global commands and shutdown.
#pragma once

#include "platform/window.h"

namespace lexora {

// The main window's procedure (registered with the class at start-up).
platform::LResult mainWindowProc(platform::Hwnd window, std::uint32_t msg, platform::WParam wParam,
                                 platform::LParam lParam);

}  // namespace lexora
