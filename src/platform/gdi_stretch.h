// Bilinear stretches, kept (gdi_stretch.cpp): the same few pictures (button
// faces, a page's icons and phonetic symbols) are stretched to the same
// sizes on every paint of a high-resolution screen, and sampling costs far
// more than drawing a copy made once.
#pragma once

#include "platform/gdi.h"

namespace platform::gdi {

// `src` stretched to width x height exactly as a bilinear alphaBlend of its
// whole bounds samples it, unblended: blending the copy 1:1 (with its own
// alpha, any constant alpha) gives the same pixels as stretching `src`
// there. Each copy keeps `src`'s pixels to tell that the source is still
// the same. Null for pictures too large to keep, and while a copy is being
// made. Per thread.
const Surface* stretchedCopy(const Surface& src, int width, int height);

}  // namespace platform::gdi
