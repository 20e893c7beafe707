// Writes a canvas as PNG (own encoder on zlib), GIF (own LZW encoder) or
// JPEG (SDL2_image). Each returns false, with a message, when the file
// cannot be written.
#pragma once

#include <string>

#include "Canvas.h"

namespace lexora::assets {

bool writePng(const Canvas& canvas, const std::string& path, std::string& error);
// GIF holds at most 256 colours: the picture is flattened over white and
// its colours are reduced until they fit.
bool writeGif(const Canvas& canvas, const std::string& path, std::string& error);
// JPEG has no alpha: the picture is flattened over white.
bool writeJpeg(const Canvas& canvas, const std::string& path, int quality, std::string& error);

}  // namespace lexora::assets
