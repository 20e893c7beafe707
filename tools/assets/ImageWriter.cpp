/*
 * Encodes a Canvas as a PNG, GIF or JPEG file. PNG keeps the alpha, while GIF and JPEG take the
 * picture through flattened. PNG and GIF are built whole in memory and handed to writeFile last,
 * so a failure while encoding leaves the target path untouched; JPEG is saved by SDL_image. Each
 * writer returns false with the reason in error.
 */
#include "ImageWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <vector>

namespace lexora::assets {

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the file only at fclose, so its result counts too.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) error = "cannot write " + path;
  return ok;
}

// Most significant byte first, as PNG requires: 800 becomes 00 00 03 20.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  // The length counts the data alone, while the checksum, taken from start, covers type and data.
  put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<uint32_t>(crc));
}

// The picture as opaque 8-bit RGB over white.
std::vector<uint8_t> flattened(const Canvas& canvas) {
  std::vector<uint8_t> rgba = canvas.rgba(), rgb;
  rgb.reserve(rgba.size() / 4 * 3);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    unsigned a = rgba[i + 3];
    // Adding 127 rounds to nearest: black at alpha 128 gives (255 * 127 + 127) / 255 = 127.
    for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<uint8_t>((rgba[i + c] * a + 255 * (255 - a) + 127) / 255));
  }
  return rgb;
}

}  // namespace

// RGBA, 8 bits per channel, filter 0 on every row.
bool writePng(const Canvas& canvas, const std::string& path, std::string& error) {
  std::vector<uint8_t> rgba = canvas.rgba();
  const size_t row = static_cast<size_t>(canvas.width()) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * canvas.height());
  for (int y = 0; y < canvas.height(); ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + y * row, rgba.begin() + (y + 1) * row);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    error = "zlib cannot compress " + path;
    return false;
  }
  // compress2 has replaced the upper bound in packedSize with the real length.
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(canvas.width()));
  put32(header, static_cast<uint32_t>(canvas.height()));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter 0, no interlace
  pngChunk(out, "IHDR", header);
  pngChunk(out, "IDAT", packed);
  pngChunk(out, "IEND", {});
  return writeFile(path, out, error);
}

// Palette by dropping low bits until at most 256 colours remain, then LZW
// with a full 4096-entry table, reset by a clear code when it fills up.
bool writeGif(const Canvas& canvas, const std::string& path, std::string& error) {
  std::vector<uint8_t> rgb = flattened(canvas);
  std::map<uint32_t, uint8_t> palette;
  std::vector<uint32_t> colours(rgb.size() / 3);
  for (int drop = 0; drop <= 5; ++drop) {
    palette.clear();
    uint8_t mask = static_cast<uint8_t>(0xFF << drop);
    for (size_t i = 0; i < colours.size(); ++i) {
      colours[i] = (uint32_t(rgb[3 * i] & mask) << 16) | (uint32_t(rgb[3 * i + 1] & mask) << 8) |
                   (rgb[3 * i + 2] & mask);
      // Entry 257 is let in as the sign of overflow; after that the map stops growing, while
      // colours is still filled.
      if (palette.size() <= 256) palette.emplace(colours[i], 0);
    }
    if (palette.size() <= 256) break;
  }
  // Five dropped bits leave 8 levels per channel, or 512 possible colours, so this can still fail.
  if (palette.size() > 256) {
    error = "too many colours for " + path;
    return false;
  }
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  auto put16 = [&](unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  put16(canvas.width());
  put16(canvas.height());
  out.insert(out.end(), {0xF7, 0, 0});  // global table of 256 entries
  int index = 0;
  for (auto& [colour, slot] : palette) {
    // Slots follow the map's ascending order, in which the table is also written, so palette[c]
    // later gives the table index.
    slot = static_cast<uint8_t>(index++);
    out.insert(out.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
  }
  for (; index < 256; ++index) out.insert(out.end(), {0, 0, 0});
  out.push_back(',');
  put16(0);
  put16(0);
  put16(canvas.width());
  put16(canvas.height());
  out.push_back(0);
  out.push_back(8);  // minimum code size

  std::vector<uint8_t> bytes;
  uint32_t bitBuffer = 0;
  int bitCount = 0;
  auto emit = [&](unsigned code, int width) {
    // Codes are packed from the lowest bit up. At most 7 bits are left waiting and a code adds up
    // to 12, so 32 bits suffice.
    bitBuffer |= code << bitCount;
    bitCount += width;
    while (bitCount >= 8) {
      bytes.push_back(static_cast<uint8_t>(bitBuffer));
      bitBuffer >>= 8;
      bitCount -= 8;
    }
  };
  const unsigned kClear = 256, kEnd = 257;
  std::map<uint32_t, unsigned> table;
  unsigned next = 258;
  int width = 9;
  emit(kClear, width);
  int prefix = -1;
  for (uint32_t c : colours) {
    unsigned k = palette[c];
    if (prefix < 0) {
      prefix = static_cast<int>(k);
      continue;
    }
    uint32_t key = (static_cast<uint32_t>(prefix) << 8) | k;
    // While the string so far followed by k is known, nothing is emitted and its code becomes the
    // new prefix.
    if (auto it = table.find(key); it != table.end()) {
      prefix = static_cast<int>(it->second);
      continue;
    }
    emit(static_cast<unsigned>(prefix), width);
    if (next < 4096) {
      table[key] = next++;
      // The decoder adds each entry one code later than this loop. The width therefore grows to 10
      // only once code 512 is assigned and next is 513, not when next reaches 512.
      if (next > (1u << width) && width < 12) ++width;
    } else {
      // The clear code still goes out at 12 bits; after it the decoder restarts at 9.
      emit(kClear, width);
      table.clear();
      next = 258;
      width = 9;
    }
    prefix = static_cast<int>(k);
  }
  if (prefix >= 0) emit(static_cast<unsigned>(prefix), width);
  emit(kEnd, width);
  if (bitCount > 0) bytes.push_back(static_cast<uint8_t>(bitBuffer));
  // GIF data comes in blocks of at most 255 bytes, each led by its length, so 600 bytes make 255,
  // 255 and 90. The zero after the loop ends the list.
  for (size_t i = 0; i < bytes.size(); i += 255) {
    size_t n = std::min<size_t>(255, bytes.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), bytes.begin() + i, bytes.begin() + i + n);
  }
  out.push_back(0);
  out.push_back(';');
  return writeFile(path, out, error);
}

bool writeJpeg(const Canvas& canvas, const std::string& path, int quality, std::string& error) {
  std::vector<uint8_t> rgb = flattened(canvas);
  // The surface uses the bytes of rgb in place, so rgb has to outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      rgb.data(), canvas.width(), canvas.height(), 24, canvas.width() * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    error = std::string("SDL cannot make a surface: ") + SDL_GetError();
    return false;
  }
  IMG_Init(IMG_INIT_JPG);
  bool ok = IMG_SaveJPG(surface, path.c_str(), quality) == 0;
  if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(surface);
  IMG_Quit();
  return ok;
}

}  // namespace lexora::assets
