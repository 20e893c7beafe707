// Pictures: PNG, JPEG and GIF (first frame) into bitmaps, and PNG out.
//
// A picture that cannot be read for any reason (missing, not one of the
// three formats, corrupt, truncated, larger than kMaxSurfaceSide on a side
// or than kMaxPictureBytes on disk) gives null, never a partial bitmap.
// Sizes are checked from the file's header before anything is decoded, so a
// small file that claims a huge picture costs no memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi.h"

namespace platform::image {

inline constexpr std::size_t kMaxPictureBytes = 32u << 20;

enum class Format { Unknown, Png, Jpeg, Gif };

// The format by its signature.
Format sniff(const void* data, std::size_t size);
// The picture size that the header states; false when it cannot be found.
bool headerSize(const void* data, std::size_t size, Size& out);

// Loads a picture file (the path may use `\` as the handset's programs do).
std::unique_ptr<gdi::Bitmap> loadFile(std::string_view path);
std::unique_ptr<gdi::Bitmap> loadFile(std::u16string_view path);
// Loads a picture held in memory.
std::unique_ptr<gdi::Bitmap> loadMemory(const void* data, std::size_t size);

// Writes the surface as an RGBA PNG file. False on failure.
bool savePng(const gdi::Surface& surface, std::string_view path);

}  // namespace platform::image
