// Loading PNG, JPEG and GIF pictures, and what bad files give.
#include "platform/image.h"
#include "platform/text.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  std::string badCrc = png;
  badCrc[30] ^= 0x55;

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
      {"png claiming 100000 pixels a side", hugePng},
      {"jpeg cut in half", jpg.substr(0, jpg.size() / 2)},
      {"jpeg without its end marker", jpg.substr(0, jpg.size() - 2)},
      {"jpeg headers only", jpg.substr(0, 20)},
      {"gif cut in its data", gif.substr(0, gif.size() - 6)},
      {"gif header only", gif.substr(0, 13)},
      {"gif claiming 5000 pixels", wideGif},
      {"bmp", std::string("BM") + std::string(60, '\0')},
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
