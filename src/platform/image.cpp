// Picture loading: PNG and JPEG through SDL2_image behind our own header
// checks, GIF through our own reader.
#include "platform/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/fs.h"
#include "platform/gif.h"

namespace platform::image {
namespace {

using Bytes = const unsigned char*;

static_assert(sizeof(gdi::Color) == 4, "pixels are copied as RGBA bytes");

unsigned be16(Bytes p) { return (p[0] << 8) | p[1]; }
unsigned le16(Bytes p) { return p[0] | (p[1] << 8); }
unsigned long be32(Bytes p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool pngSize(Bytes p, std::size_t n, Size& out) {
  if (n < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  unsigned long w = be32(p + 16), h = be32(p + 20);
  if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  out = {static_cast<int>(w), static_cast<int>(h)};
  return true;
}

// Every chunk of the file lies inside it, up to and with the end chunk.
// The picture library reads a chunk by the length it states: one stating
// more than the file holds had it read past the end, on and on (found by
// fuzzing: a 187-byte file took minutes).
bool pngComplete(Bytes p, std::size_t n) {
  std::size_t at = 8;
  while (n - at >= 12) {
    const unsigned long len = be32(p + at);
    if (len > n - at - 12) return false;
    if (std::memcmp(p + at + 4, "IEND", 4) == 0) return true;
    at += 12 + len;
  }
  return false;
}

bool isJpegFrameMarker(unsigned m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the marker segments up to the first frame header. `scanStart`
// receives the offset of the first scan, where the compressed data begins.
bool jpegSize(Bytes p, std::size_t n, Size& out, std::size_t* scanStart = nullptr) {
  std::size_t i = 2;
  bool haveSize = false;
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return false;
    unsigned m = p[i + 1];
    if (m == 0xFF) { ++i; continue; }  // fill byte
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) { i += 2; continue; }
    std::size_t len = be16(p + i + 2);
    if (len < 2 || i + 2 + len > n) return false;
    if (isJpegFrameMarker(m)) {
      if (len < 7) return false;
      out = {static_cast<int>(be16(p + i + 7)), static_cast<int>(be16(p + i + 5))};
      haveSize = true;
    }
    if (m == 0xDA) {
      if (scanStart) *scanStart = i + 2 + len;
      return haveSize;
    }
    if (m == 0xD9) return false;
    i += 2 + len;
  }
  return false;
}

// A complete JPEG has its end marker after the first scan (inside the
// compressed data 0xFF is always followed by 0x00 or a restart marker).
bool jpegComplete(Bytes p, std::size_t n) {
  Size s;
  std::size_t scan = 0;
  if (!jpegSize(p, n, s, &scan)) return false;
  for (std::size_t i = n - 1; i > scan; --i)
    if (p[i - 1] == 0xFF && p[i] == 0xD9) return true;
  return false;
}

// Skips the data sub-blocks at `i` up to and past their empty terminator.
bool skipGifBlocks(Bytes p, std::size_t n, std::size_t& i) {
  while (i < n) {
    std::size_t len = p[i];
    i += 1 + len;
    if (len == 0) return i <= n;
  }
  return false;
}

// Walks the whole GIF: every image must have a size of at least one pixel,
// a sane LZW code size and all of its data. `out` receives the larger of
// the screen size and the largest image. The decoder moves on to a later
// image when the first is broken, so each one is checked, not only the first.
bool gifCheck(Bytes p, std::size_t n, Size& out, bool& complete) {
  complete = false;
  if (n < 13) return false;
  out = {static_cast<int>(le16(p + 6)), static_cast<int>(le16(p + 8))};
  std::size_t i = 13;
  if (p[10] & 0x80) i += 3u << ((p[10] & 7) + 1);
  bool haveImage = false;
  while (i < n && p[i] != 0x3B) {
    if (p[i] == 0x21) {  // extension: label, then sub-blocks
      i += 2;
      if (!skipGifBlocks(p, n, i)) return haveImage;
    } else if (p[i] == 0x2C) {
      if (i + 11 > n) return haveImage;
      Bytes d = p + i + 1;
      int w = static_cast<int>(le16(d + 4)), h = static_cast<int>(le16(d + 6));
      if (w == 0 || h == 0) return false;
      out = {std::max(out.width, w), std::max(out.height, h)};
      i += 10;
      if (d[8] & 0x80) i += 3u << ((d[8] & 7) + 1);
      if (i >= n || p[i] < 2 || p[i] > 8) return haveImage;  // LZW minimum code size
      ++i;
      if (!skipGifBlocks(p, n, i)) return haveImage;
      haveImage = true;
    } else {
      return false;
    }
  }
  complete = haveImage;
  return haveImage;
}

void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// Copies an SDL surface, converted to RGBA, into a new bitmap.
std::unique_ptr<gdi::Bitmap> toBitmap(SDL_Surface* decoded) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) return nullptr;
  std::unique_ptr<gdi::Bitmap> bitmap;
  if (rgba->w >= 1 && rgba->h >= 1 && rgba->w <= gdi::kMaxSurfaceSide && rgba->h <= gdi::kMaxSurfaceSide) {
    bitmap = std::make_unique<gdi::Bitmap>(rgba->w, rgba->h);
    const auto* src = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(bitmap->row(y), src + static_cast<std::size_t>(y) * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_FreeSurface(rgba);
  return bitmap;
}

}  // namespace

Format sniff(const void* data, std::size_t size) {
  auto p = static_cast<Bytes>(data);
  if (!p) return Format::Unknown;
  if (size >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return Format::Png;
  if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return Format::Jpeg;
  if (size >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) return Format::Gif;
  return Format::Unknown;
}

bool headerSize(const void* data, std::size_t size, Size& out) {
  auto p = static_cast<Bytes>(data);
  bool complete = false;
  switch (sniff(data, size)) {
    case Format::Png: return pngSize(p, size, out);
    case Format::Jpeg: return jpegSize(p, size, out);
    case Format::Gif: return gifCheck(p, size, out, complete);
    case Format::Unknown: return false;
  }
  return false;
}

// Checks the format, the stated size and the completeness of PNG, JPEG and
// GIF files first (a PNG chunk longer than the file had the library read on
// past its end): the JPEG decoder would allocate the stated size and fill a
// cut-off picture with grey instead of failing. A GIF that passes the walk
// over all its images goes to our own reader.
std::unique_ptr<gdi::Bitmap> loadMemory(const void* data, std::size_t size) {
  if (!data || size > kMaxPictureBytes) return nullptr;
  auto p = static_cast<Bytes>(data);
  Format format = sniff(data, size);
  Size s;
  if (format == Format::Unknown || !headerSize(data, size, s)) return nullptr;
  if (s.width < 1 || s.height < 1 || s.width > gdi::kMaxSurfaceSide || s.height > gdi::kMaxSurfaceSide) return nullptr;
  bool complete = true;
  if (format == Format::Png) complete = pngComplete(p, size);
  if (format == Format::Jpeg) complete = jpegComplete(p, size);
  if (format == Format::Gif) gifCheck(p, size, s, complete);
  if (!complete) return nullptr;
  if (format == Format::Gif) return decodeGif(p, size);
  initOnce();
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return nullptr;
  const char* type = format == Format::Png ? "PNG" : "JPG";
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, type);
  if (!decoded) return nullptr;
  return toBitmap(decoded);
}

std::unique_ptr<gdi::Bitmap> loadFile(std::string_view path) {
  std::optional<std::string> bytes = fs::readFile(path, kMaxPictureBytes);
  if (!bytes) return nullptr;
  return loadMemory(bytes->data(), bytes->size());
}

std::unique_ptr<gdi::Bitmap> loadFile(std::u16string_view path) { return loadFile(fs::nativePath(path)); }

bool savePng(const gdi::Surface& surface, std::string_view path) {
  if (surface.empty()) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<gdi::Color*>(surface.data()), surface.width(),
                                                      surface.height(), 32, surface.width() * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  initOnce();
  bool ok = IMG_SavePNG(s, fs::nativePath(path).c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace platform::image
