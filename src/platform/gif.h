// Our own GIF reader (first image only). The GIF decoder of the picture
// library writes past its buffers on crafted data, so GIF files never
// reach it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gdi.h"

namespace platform::image {

// Decodes the first image of a GIF onto a canvas of the logical screen's
// size (the image's own size when the screen is smaller), transparent
// where the image does not cover it or uses its transparent colour.
// Null for anything malformed, incomplete or larger than kMaxSurfaceSide.
std::unique_ptr<gdi::Bitmap> decodeGif(const unsigned char* data, std::size_t size);

}  // namespace platform::image
