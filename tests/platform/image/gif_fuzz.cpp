// Fuzz target: any bytes as a GIF, given to our decoder directly and through
// the picture intake that checks the file first. A picture that comes back
// is whole: within the surface bounds and at least the image's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/gif.h"
#include "platform/image.h"

namespace img = platform::image;

namespace {

void check(const platform::gdi::Bitmap* b) {
  if (!b) return;
  if (b->empty() || b->width() < 1 || b->height() < 1 || b->width() > platform::gdi::kMaxSurfaceSide ||
      b->height() > platform::gdi::kMaxSurfaceSide)
    std::abort();
  volatile std::uint8_t sink = b->row(b->height() - 1)[b->width() - 1].a;  // the last pixel is there
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(img::decodeGif(data, size).get());
  check(img::loadMemory(data, size).get());
  return 0;
}
