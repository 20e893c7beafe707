// The SDL side of the display (display_sdl.cpp), kept apart so that the
// headless display never touches SDL.
#pragma once

#include "platform/gdi.h"

namespace platform::display::sdl {

// Creates the window at `scale` (0: choose). False when SDL cannot.
bool open(int width, int height, int scale);
void close();
// Shows the surface in the window.
void present(const gdi::Surface& surface);
// Restores the window when it was iconified and raises it.
void raise();
// Iconifies the window (the program went to the background).
void minimise();
// The wait cursor over the window while `busy`, the arrow otherwise.
void setBusyCursor(bool busy);

}  // namespace platform::display::sdl
