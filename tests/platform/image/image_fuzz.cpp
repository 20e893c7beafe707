// Fuzz target: any bytes as a picture file (PNG and JPEG go to the picture
// library behind our header checks). A picture that comes back has the size
// its header states and fits the surface bounds; nothing else comes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/image.h"

namespace img = platform::image;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const img::Format format = img::sniff(data, size);
  platform::Size stated;
  const bool haveSize = img::headerSize(data, size, stated);
  auto bitmap = img::loadMemory(data, size);
  if (!bitmap) return 0;
  if (format == img::Format::Unknown || !haveSize) std::abort();
  if (bitmap->width() > platform::gdi::kMaxSurfaceSide || bitmap->height() > platform::gdi::kMaxSurfaceSide)
    std::abort();
  if (format != img::Format::Gif && (bitmap->width() != stated.width || bitmap->height() != stated.height))
    std::abort();
  return 0;
}
