#include "platform/gif.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::image {
namespace {

constexpr int kMaxCodes = 4096;  // LZW codes are at most 12 bits wide

unsigned le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// Reads codes of a given width, least significant bit first.
class BitReader {
public:
  explicit BitReader(const std::vector<std::uint8_t>& data) : data_(data) {}

  bool read(int width, int& code) {
    while (count_ < width) {
      if (pos_ >= data_.size()) return false;
      bits_ |= static_cast<std::uint32_t>(data_[pos_++]) << count_;
      count_ += 8;
    }
    code = static_cast<int>(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    count_ -= width;
    return true;
  }

private:
  const std::vector<std::uint8_t>& data_;
  std::size_t pos_ = 0;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

// The string table: each code is a shorter code (its prefix) plus one
// index. A prefix is always a smaller code, so every chain ends.
struct CodeTable {
  std::uint16_t prefix[kMaxCodes];
  std::uint8_t suffix[kMaxCodes];
  std::uint8_t first[kMaxCodes];
  std::uint8_t stack[kMaxCodes + 1];
};

// Appends the indices of `code` to out, at most up to `limit` in all.
void emit(const CodeTable& t, int code, int clear, std::vector<std::uint8_t>& out, std::size_t limit,
          std::uint8_t* stack) {
  std::size_t n = 0;
  while (code >= clear) {
    stack[n++] = t.suffix[code];
    code = t.prefix[code];
  }
  stack[n++] = static_cast<std::uint8_t>(code);
  while (n > 0 && out.size() < limit) out.push_back(stack[--n]);
}

// LZW-decodes exactly `pixels` colour indices. False when the data is
// malformed or ends before the last pixel; codes after it are not read.
bool decodeLzw(const std::vector<std::uint8_t>& data, int minCodeSize, std::size_t pixels,
               std::vector<std::uint8_t>& out) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  auto table = std::make_unique<CodeTable>();
  for (int c = 0; c < clear; ++c) table->suffix[c] = table->first[c] = static_cast<std::uint8_t>(c);
  int width = minCodeSize + 1, next = clear + 2, prev = -1;
  BitReader in(data);
  while (out.size() < pixels) {
    int code = 0;
    if (!in.read(width, code)) return false;
    if (code == clear) {
      width = minCodeSize + 1, next = clear + 2, prev = -1;
      continue;
    }
    if (code == end) return false;
    if (prev < 0) {
      if (code > clear) return false;
      out.push_back(static_cast<std::uint8_t>(code));
      prev = code;
      continue;
    }
    if (code > next || (code == next && next >= kMaxCodes)) return false;
    std::uint8_t head;
    if (code < next) {
      emit(*table, code, clear, out, pixels, table->stack);
      head = table->first[code];
    } else {  // the code being defined: the previous string plus its own first index
      emit(*table, prev, clear, out, pixels, table->stack);
      head = table->first[prev];
      if (out.size() < pixels) out.push_back(head);
    }
    if (next < kMaxCodes) {
      table->prefix[next] = static_cast<std::uint16_t>(prev);
      table->suffix[next] = head;
      table->first[next] = table->first[prev];
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    prev = code;
  }
  return true;
}

// Skips data sub-blocks, appending their bytes to `out` when given.
bool readBlocks(const unsigned char* p, std::size_t n, std::size_t& i, std::vector<std::uint8_t>* out) {
  while (i < n) {
    std::size_t len = p[i++];
    if (len == 0) return true;
    if (len > n - i) return false;
    if (out) out->insert(out->end(), p + i, p + i + len);
    i += len;
  }
  return false;
}

// Row order of an interlaced image: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

}  // namespace

// Reads the header and colour table, walks extensions (taking the
// transparent index of a graphic control extension) up to the first image,
// decodes it and paints it on the canvas.
std::unique_ptr<gdi::Bitmap> decodeGif(const unsigned char* p, std::size_t n) {
  if (!p || n < 13) return nullptr;
  const int screenW = static_cast<int>(le16(p + 6)), screenH = static_cast<int>(le16(p + 8));
  std::size_t i = 13;
  const unsigned char* palette = nullptr;
  int paletteSize = 0;
  if (p[10] & 0x80) {
    paletteSize = 2 << (p[10] & 7);
    palette = p + i;
    i += 3u * paletteSize;
    if (i > n) return nullptr;
  }
  int transparent = -1;
  while (i < n && p[i] == 0x21) {
    if (i + 2 > n) return nullptr;
    const unsigned char label = p[i + 1];
    i += 2;
    if (label == 0xF9 && i + 5 <= n && p[i] >= 4) transparent = (p[i + 1] & 1) ? p[i + 4] : -1;
    if (!readBlocks(p, n, i, nullptr)) return nullptr;
  }
  if (i + 11 > n || p[i] != 0x2C) return nullptr;
  const unsigned char* d = p + i + 1;
  const int left = static_cast<int>(le16(d)), top = static_cast<int>(le16(d + 2));
  const int w = static_cast<int>(le16(d + 4)), h = static_cast<int>(le16(d + 6));
  const int canvasW = std::max(screenW, left + w), canvasH = std::max(screenH, top + h);
  if (w == 0 || h == 0 || canvasW > gdi::kMaxSurfaceSide || canvasH > gdi::kMaxSurfaceSide) return nullptr;
  i += 10;
  if (d[8] & 0x80) {
    paletteSize = 2 << (d[8] & 7);
    palette = p + i;
    i += 3u * paletteSize;
  }
  if (!palette || i >= n) return nullptr;  // also when the local table runs past the end
  const int minCodeSize = p[i++];
  if (minCodeSize < 2 || minCodeSize > 8) return nullptr;
  std::vector<std::uint8_t> data, indices;
  if (!readBlocks(p, n, i, &data)) return nullptr;
  if (!decodeLzw(data, minCodeSize, static_cast<std::size_t>(w) * h, indices)) return nullptr;

  auto bitmap = std::make_unique<gdi::Bitmap>(canvasW, canvasH, gdi::kTransparent);
  const std::vector<int> rows = rowOrder(h, d[8] & 0x40);
  for (int r = 0; r < h; ++r) {
    gdi::Color* out = bitmap->row(top + rows[r]) + left;
    for (int x = 0; x < w; ++x) {
      int k = indices[static_cast<std::size_t>(r) * w + x];
      if (k == transparent || k >= paletteSize) continue;
      const unsigned char* c = palette + 3 * k;
      out[x] = gdi::rgb(c[0], c[1], c[2]);
    }
  }
  return bitmap;
}

}  // namespace platform::image
