// Gives a window a shape: a region (window coordinates) outside of which
// neither it nor its children paint. The toolkit's own windows that sit in
// a shaped window clip their painting with clipToWindowRegion.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

// An empty region removes the shape.
void setWindowRegion(platform::Hwnd window, const platform::gdi::Region& region);

// Restricts `dc` (painting `window`) to the shape of the window or of the
// nearest shaped window it lies in.
void clipToWindowRegion(platform::Hwnd window, platform::gdi::Dc& dc);

}  // namespace lexora
