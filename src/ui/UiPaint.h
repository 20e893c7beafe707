// Small painting helpers shared by the toolkit's controls.
#pragma once

#include <cstddef>
#include <string>

#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

// The window's text, cut to at most `maxUnits` UTF-16 units (the controls
// paint from fixed-size text buffers).
std::u16string windowTextUpTo(platform::Hwnd window, std::size_t maxUnits);

// Draws `text` word-wrapped and centred horizontally in `area`, with the
// block of lines centred vertically, on a transparent background.
void drawWrappedCentred(platform::gdi::Dc& dc, std::u16string_view text, const platform::Rect& area,
                        platform::gdi::Color color);

// Draws one line centred both ways in `area`, on a transparent background.
void drawLineCentred(platform::gdi::Dc& dc, std::u16string_view text, const platform::Rect& area,
                     platform::gdi::Color color);

// The rectangle at (x, y) of the given size; a size below zero (a control
// laid out in a rectangle smaller than its insets, or an empty one) becomes 0.
platform::Rect boxAt(int x, int y, int width, int height);

// Stretches a whole picture over `dest`; nothing when there is no picture.
void stretchPicture(platform::gdi::Dc& dc, const platform::gdi::Bitmap* picture, const platform::Rect& dest);

}  // namespace lexora
