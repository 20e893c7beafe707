// Loading PNG, JPEG and GIF pictures, and what bad files give.
#include "platform/image.h"
#include "platform/text.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using namespace platform;
using gdi::Color;
using gdi::rgb;

// A fresh folder for one test's files, removed afterwards.
class ImageFiles : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lexora-image-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path dir_;
};

// 4 x 2: four opaque colours on the top row, alpha steps below.
gdi::Surface sample() {
  gdi::Surface s(4, 2);
  const Color top[] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(250, 250, 250)};
  for (int x = 0; x < 4; ++x) {
    s.setPixel(x, 0, top[x]);
    s.setPixel(x, 1, Color{10, 20, 30, static_cast<std::uint8_t>(x * 85)});
  }
  return s;
}

// A GIF of 4-colour frames, every pixel written as its own LZW code with a
// clear code after every two, so that the code width stays at 3 bits.
std::string makeGif(int w, int h, const std::vector<std::vector<int>>& frames, int transparent = -1) {
  std::string g = "GIF89a";
  auto put16 = [&](int v) { g += static_cast<char>(v & 0xFF), g += static_cast<char>(v >> 8); };
  put16(w), put16(h);
  g += '\x81', g += '\0', g += '\0';  // global table of 4 entries
  const unsigned char palette[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  g.append(reinterpret_cast<const char*>(palette), sizeof palette);
  for (const auto& pixels : frames) {
    if (transparent >= 0) g += std::string("\x21\xF9\x04\x01\0\0", 6) + static_cast<char>(transparent) + '\0';
    g += '\x2C', put16(0), put16(0), put16(w), put16(h), g += '\0';
    g += '\x02';  // minimum code size
    std::string data;
    unsigned bits = 0, count = 0;
    auto code = [&](unsigned c) {
      bits |= c << count, count += 3;
      while (count >= 8) data += static_cast<char>(bits & 0xFF), bits >>= 8, count -= 8;
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (i % 2 == 0) code(4);  // clear
      code(static_cast<unsigned>(pixels[i]));
    }
    code(5);  // end of information
    if (count) data += static_cast<char>(bits & 0xFF);
    for (std::size_t i = 0; i < data.size(); i += 255) {
      std::string block = data.substr(i, 255);
      g += static_cast<char>(block.size()), g += block;
    }
    g += '\0';
  }
  g += '\x3B';
  return g;
}

// Real LZW compression as GIF encoders do it (growing code width, a clear
// code when the table is full), for pictures that exercise the string table.
std::string lzwBlocks(const std::vector<int>& pixels, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  std::map<std::pair<int, int>, int> table;
  int next = clear + 2, width = minCodeSize + 1;
  std::string data;
  unsigned long bits = 0;
  int count = 0;
  auto put = [&](int code) {
    bits |= static_cast<unsigned long>(code) << count, count += width;
    while (count >= 8) data += static_cast<char>(bits & 0xFF), bits >>= 8, count -= 8;
  };
  put(clear);
  int cur = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    auto key = std::make_pair(cur, pixels[i]);
    if (auto it = table.find(key); it != table.end()) {
      cur = it->second;
      continue;
    }
    put(cur);
    if (next < 4096) {
      table[key] = next++;
      if (next > (1 << width) && width < 12) ++width;
    } else {
      put(clear);
      table.clear(), next = clear + 2, width = minCodeSize + 1;
    }
    cur = pixels[i];
  }
  put(cur);
  put(clear + 1);
  if (count) data += static_cast<char>(bits & 0xFF);
  std::string blocks;
  for (std::size_t i = 0; i < data.size(); i += 255) {
    std::string block = data.substr(i, 255);
    blocks += static_cast<char>(block.size()) + block;
  }
  return blocks + '\0';
}

// A one-image GIF with a 256-colour local table (index k is grey k/2, red k).
std::string makeLzwGif(int w, int h, const std::vector<int>& pixels, bool interlaced) {
  std::string g = "GIF89a";
  auto put16 = [&](int v) { g += static_cast<char>(v & 0xFF), g += static_cast<char>(v >> 8); };
  put16(w), put16(h);
  g += std::string("\0\0\0", 3);  // no global table
  g += '\x2C', put16(0), put16(0), put16(w), put16(h);
  g += static_cast<char>(0x87 | (interlaced ? 0x40 : 0));
  for (int k = 0; k < 256; ++k) g += static_cast<char>(k), g += static_cast<char>(k / 2), g += static_cast<char>(k / 2);
  g += '\x08';
  std::vector<int> stored;  // interlaced files hold their rows in pass order
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
    for (int y = interlaced ? start[pass] : 0; y < h; y += interlaced ? step[pass] : 1)
      stored.insert(stored.end(), pixels.begin() + y * w, pixels.begin() + (y + 1) * w);
  return g + lzwBlocks(stored, 8) + '\x3B';
}

// A PNG of one colour type from raw scanlines (each row without its
// filter byte), with extra chunks such as PLTE and tRNS before the data.
std::string makePng(int w, int h, int colorType, const std::vector<std::string>& rows,
                    const std::vector<std::pair<std::string, std::string>>& chunks) {
  auto be32 = [](unsigned long v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    std::string body = type + data;
    unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return be32(data.size()) + body + be32(crc);
  };
  std::string raw;
  for (const std::string& row : rows) raw += '\0' + row;
  std::string packed(compressBound(raw.size()), '\0');
  uLongf packedSize = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(packedSize);
  std::string png = "\x89PNG\r\n\x1a\n";
  png += chunk("IHDR", be32(w) + be32(h) + std::string{8, static_cast<char>(colorType), 0, 0, 0});
  for (const auto& [type, data] : chunks) png += chunk(type, data);
  return png + chunk("IDAT", packed) + chunk("IEND", "");
}

std::string hexBytes(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

// Saves a surface as JPEG through SDL_image.
bool saveJpeg(const gdi::Surface& s, const std::string& path) {
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(s.data()), s.width(), s.height(), 32,
                                                        s.width() * 4, SDL_PIXELFORMAT_RGBA32);
  bool ok = sdl && IMG_SaveJPG(sdl, path.c_str(), 95) == 0;
  SDL_FreeSurface(sdl);
  return ok;
}

TEST_F(ImageFiles, PngRoundTripKeepsEveryPixelAndAlpha) {
  const gdi::Surface s = sample();
  ASSERT_TRUE(image::savePng(s, path("a.png")));
  auto b = image::loadFile(path("a.png"));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->size(), s.size());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b->pixel(x, y), s.pixel(x, y)) << x << "," << y;
  // The same bytes from memory, and through a path written the handset's way.
  const std::string bytes = read("a.png");
  EXPECT_EQ(image::sniff(bytes.data(), bytes.size()), image::Format::Png);
  EXPECT_NE(image::loadMemory(bytes.data(), bytes.size()), nullptr);
  std::filesystem::create_directory(dir_ / "img");
  write("img/b.png", bytes);
  EXPECT_NE(image::loadFile(dir_.string() + "\\img\\b.png"), nullptr);
  EXPECT_NE(image::loadFile(text::toUtf16(dir_.string() + "\\img\\b.png")), nullptr);
}

// Palette pictures with per-entry alpha and grey pictures with alpha keep
// their transparency.
TEST_F(ImageFiles, PalettedAndGreyPngsKeepTheirAlpha) {
  const std::string palette("\xFF\0\0" "\0\xFF\0" "\0\0\xFF", 9);
  const std::string paletted = makePng(3, 1, 3, {std::string("\0\1\2", 3)},
                                       {{"PLTE", palette}, {"tRNS", std::string("\xFF\x80\0", 3)}});
  auto b = image::loadMemory(paletted.data(), paletted.size());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pixel(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(b->pixel(1, 0), (Color{0, 255, 0, 128}));
  EXPECT_EQ(b->pixel(2, 0).a, 0);

  const std::string grey = makePng(2, 1, 4, {std::string("\x40\xFF\xC0\x20", 4)}, {});
  b = image::loadMemory(grey.data(), grey.size());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pixel(0, 0), (Color{64, 64, 64, 255}));
  EXPECT_EQ(b->pixel(1, 0), (Color{192, 192, 192, 32}));
}

TEST_F(ImageFiles, JpegLoadsWithItsColours) {
  gdi::Surface s(32, 16, rgb(200, 30, 40));
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) s.setPixel(x, y, rgb(20, 40, 220));
  ASSERT_TRUE(saveJpeg(s, path("a.jpg")));
  auto b = image::loadFile(path("a.jpg"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->size(), s.size());
  for (Point p : {Point{4, 8}, Point{27, 8}}) {
    Color got = b->pixel(p.x, p.y), want = s.pixel(p.x, p.y);
    EXPECT_NEAR(got.r, want.r, 12);
    EXPECT_NEAR(got.g, want.g, 12);
    EXPECT_NEAR(got.b, want.b, 12);
    EXPECT_EQ(got.a, 255);
  }
}

TEST_F(ImageFiles, GifGivesItsFirstFrameWithTransparency) {
  const std::string gif = makeGif(3, 2, {{0, 1, 2, 3, 0, 1}, {3, 3, 3, 3, 3, 3}}, 3);
  write("a.gif", gif);
  auto b = image::loadFile(path("a.gif"));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->size(), (Size{3, 2}));
  EXPECT_EQ(b->pixel(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(b->pixel(1, 0), rgb(0, 255, 0));
  EXPECT_EQ(b->pixel(2, 0), rgb(0, 0, 255));
  EXPECT_EQ(b->pixel(0, 1).a, 0);  // index 3 is the transparent one
  EXPECT_EQ(b->pixel(2, 1), rgb(0, 255, 0));
  Size size;
  EXPECT_TRUE(image::headerSize(gif.data(), gif.size(), size));
  EXPECT_EQ(size, (Size{3, 2}));
}

// Pictures that fill the whole string table, compared with the picture
// library's own reading of the same files.
TEST_F(ImageFiles, CompressedAndInterlacedGifsDecodeLikeTheReferenceReader) {
  const int w = 96, h = 80;
  std::vector<int> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[y * w + x] = ((x / 3) * 7 + (y / 5) * 13 + (x * y) % 11) & 0xFF;
  for (bool interlaced : {false, true}) {
    const std::string gif = makeLzwGif(w, h, pixels, interlaced);
    auto b = image::loadMemory(gif.data(), gif.size());
    ASSERT_NE(b, nullptr) << interlaced;
    ASSERT_EQ(b->size(), (Size{w, h}));
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int k = pixels[y * w + x];
        if (b->pixel(x, y) != rgb(k, k / 2, k / 2)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "interlaced " << interlaced;
    SDL_Surface* ref = IMG_LoadTyped_RW(SDL_RWFromConstMem(gif.data(), static_cast<int>(gif.size())), 1, "GIF");
    ASSERT_NE(ref, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(ref, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(ref);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(std::memcmp(rgba->pixels, b->data(), static_cast<std::size_t>(w) * h * 4), 0);
    SDL_FreeSurface(rgba);
  }
}

// Bad input of every kind gives null: never a crash, a partial picture or
// an allocation of the size a header merely claims.
TEST_F(ImageFiles, BadFilesGiveNull) {
  ASSERT_TRUE(image::savePng(sample(), path("good.png")));
  gdi::Surface photo(64, 64, rgb(90, 120, 150));
  for (int i = 0; i < 64; ++i) photo.setPixel(i, i, rgb(255, 255, 0));
  ASSERT_TRUE(saveJpeg(photo, path("good.jpg")));
  const std::string png = read("good.png"), jpg = read("good.jpg");
  const std::string gif = makeGif(4, 4, {std::vector<int>(16, 1)});

  std::string hugePng = png;  // IHDR claims 100000 x 100000
  hugePng[16] = 0, hugePng[17] = 1, hugePng[18] = '\x86', hugePng[19] = '\xA0';
  std::string wideGif = gif;  // logical screen of 5000 pixels
  wideGif[6] = '\x88', wideGif[7] = '\x13';
  // Found by fuzzing: made the picture library's GIF reader corrupt its heap.
  const std::string crafted = hexBytes(
      "474946383961030001000003002c0000000003004600000247494638396103000001"
      "d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5"
      "d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5000003002c00000000"
      "03000200000200");
  std::string badCrc = png;
  badCrc[30] ^= 0x55;
  // Found by fuzzing: a data chunk stating 755 million bytes in a file of
  // 187 kept the picture library reading past the end for minutes.
  const std::string overlong = hexBytes(
      "89504e470d0a1a0a0000000d49484452000000200000006a0806000000ddb953fe2d0000f1"
      "49444154");
  std::string noEnd = png.substr(0, png.size() - 12);  // without its end chunk

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"text", "this is not a picture at all"},
      {"png signature only", png.substr(0, 8)},
      {"png cut in half", png.substr(0, png.size() / 2)},
      {"png cut in its last data chunk", png.substr(0, png.size() - 16)},
      {"png with a broken header checksum", badCrc},
      {"png with a chunk longer than the file", overlong + png.substr(41)},
      {"png without its end chunk", noEnd},
      {"png claiming 100000 pixels a side", hugePng},
      {"jpeg cut in half", jpg.substr(0, jpg.size() / 2)},
      {"jpeg without its end marker", jpg.substr(0, jpg.size() - 2)},
      {"jpeg headers only", jpg.substr(0, 20)},
      {"gif cut in its data", gif.substr(0, gif.size() - 6)},
      {"gif header only", gif.substr(0, 13)},
      {"gif claiming 5000 pixels", wideGif},
      {"bmp", std::string("BM") + std::string(60, '\0')},
      {"gif with garbage codes", crafted},
      {"gif with a zero-size image", std::string("GIF89a\1\0\1\0\x80\0\0" "\0\0\0\xFF\xFF\xFF"
                                                 "\x2C\0\0\0\0\0\0\1\0\0\x02\x02\x4C\x01\0\x3B", 35)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(image::loadMemory(c.bytes.data(), c.bytes.size()), nullptr) << c.name;
    write("bad", c.bytes);
    EXPECT_EQ(image::loadFile(path("bad")), nullptr) << c.name;
  }
  EXPECT_EQ(image::loadMemory(nullptr, 10), nullptr);
  EXPECT_EQ(image::loadFile(path("missing.png")), nullptr);
  EXPECT_EQ(image::loadFile(dir_.string()), nullptr);  // a folder
  EXPECT_EQ(image::loadFile("/dev/zero"), nullptr);    // endless, not a file
}

TEST_F(ImageFiles, PictureLargerThanTheBoundIsRefused) {
  SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, gdi::kMaxSurfaceSide + 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(wide, nullptr);
  ASSERT_EQ(IMG_SavePNG(wide, path("wide.png").c_str()), 0);
  SDL_FreeSurface(wide);
  EXPECT_EQ(image::loadFile(path("wide.png")), nullptr);
}

TEST_F(ImageFiles, SavePngFailsCleanly) {
  EXPECT_FALSE(image::savePng(gdi::Surface(), path("empty.png")));
  EXPECT_FALSE(image::savePng(sample(), path("no/such/folder/a.png")));
}

}  // namespace
