// The picture set drawn by the build: every name the program loads exists
// in both image sets and decodes with a real image loader (SDL2_image).
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/image.h"
#include "render/PhoneticGlyphs.h"

namespace lexora {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(LEXORA_BINARY_DIR) / "assets";

// Decodes a picture; returns its size, or {0, 0} when it does not load.
std::pair<int, int> pictureSize(const std::filesystem::path& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return {0, 0};
  std::pair<int, int> size = {s->w, s->h};
  SDL_FreeSurface(s);
  return size;
}

const std::vector<std::string> kSetPictures = {
    "cidianhidetab.png", "cidiandisplaytab.png", "cidianseltab.png", "fanyihidetab.png",
    "fanyidisplaytab.png", "fanyiseltab.png", "dancibenhidetab.png", "dancibendisplaytab.png",
    "dancibenseltab.png", "tabtitleback.png", "leftstarbluebuttonnormal.png",
    "leftstargraybuttondisable.png", "leftstarbluebuttonsel.png", "rightstarbluebuttonnormal.png",
    "rightstargraybuttondisable.png", "rightstarbluebuttonsel.png", "magnifiersymbol.png",
    "puckerbutton.png", "launchbutton.png", "translatebuttonnormal.png", "translatebuttonpress.png",
    "okbkg.png", "okicon.png", "okleft.png", "okright.png", "errbkg.png", "erricon.png",
    "errleft.png", "errright.png", "askbkg.png", "askleft.png", "askright.png", "dl1.png",
    "dl2.png", "dl3.png", "dl4.png", "dl5.png", "dl6.png", "dl7.png", "waitbarbg.png",
    "waitbarleftbg.png", "waitbarrightbg.png"};

TEST(PictureSet, EveryNamedPictureExistsInBothSetsAndDecodes) {
  for (const std::string& name : kSetPictures) {
    auto small = pictureSize(kAssets / "img/small" / ("s_" + name));
    auto big = pictureSize(kAssets / "img/big" / ("b_" + name));
    EXPECT_GT(small.first, 0) << name << ": " << IMG_GetError();
    EXPECT_GT(big.first, small.first) << name;
    EXPECT_EQ(pictureSize(kAssets / "img" / name), big) << name;
  }
  // Sizes the popups and the wait bar show their pictures at, unstretched.
  EXPECT_EQ(pictureSize(kAssets / "img/small/s_okicon.png"), std::make_pair(36, 53));
  EXPECT_EQ(pictureSize(kAssets / "img/big/b_dl1.png"), std::make_pair(80, 80));
  EXPECT_EQ(pictureSize(kAssets / "img/big/b_okleft.png"), std::make_pair(17, 106));
}

// The page pictures of the big screen are drawn at twice the small size,
// so that each screen shows its own unscaled.
TEST(PictureSet, PagePicturesAndIconsDecode) {
  for (const char* name : {"audio.gif", "titleiconsmall.gif", "logo.jpg"}) {
    auto small = pictureSize(kAssets / "img" / name);
    EXPECT_GT(small.first, 0) << name << ": " << IMG_GetError();
    EXPECT_EQ(pictureSize(kAssets / "img/hidpi" / name), std::make_pair(2 * small.first, 2 * small.second)) << name;
  }
  for (int side : {45, 60, 90}) {
    std::string name = std::to_string(side) + "x" + std::to_string(side) + ".png";
    EXPECT_EQ(pictureSize(kAssets / name), std::make_pair(side, side)) << name;
  }
}

// Each screen class's phonetic set is as tall as the line of the page text
// the program draws there (9 points at the set's resolution) with its
// baseline at the text's ascent, so a row of pictures reads as that text.
TEST(PictureSet, PhoneticSetsMatchThePageTextOfTheirScreen) {
  for (const PhoneticSet& set : {kSmallPhoneticSet, kBigPhoneticSet}) {
    SCOPED_TRACE(set.folder);
    const std::filesystem::path folder = kAssets / "img" / set.folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 75);  // nothing but the table's pictures
    const platform::gdi::Font text(phoneticPixelSize(set.dpi), platform::gdi::Weight::Normal);
    const platform::gdi::FontMetrics line = text.metrics();
    for (char16_t unit : PhoneticGlyphs) {
      auto size = pictureSize(folder / (std::to_string(unit) + ".png"));
      EXPECT_EQ(size.second, line.ascent + line.descent) << static_cast<int>(unit);
      EXPECT_EQ(size.first, std::max(1, text.advance(unit))) << static_cast<int>(unit);
    }
    // The x stands on the baseline: its lowest ink is the row above it.
    auto x = platform::image::loadFile((folder / "120.png").string());
    ASSERT_TRUE(x);
    int lowest = -1;
    for (int row = 0; row < x->height(); ++row)
      for (int col = 0; col < x->width(); ++col)
        if (x->pixel(col, row).r < 128) lowest = row;
    EXPECT_EQ(lowest, line.ascent - 1);
  }
}

// The program loads its pictures with the platform's own loader: every file
// the build drew must come out of it at the size SDL2_image sees.
TEST(PictureSet, ProgramLoaderReadsEveryPicture) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
    std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".png" && ext != ".gif" && ext != ".jpg")) continue;
    auto bitmap = platform::image::loadFile(entry.path().string());
    ASSERT_TRUE(bitmap) << entry.path().string();
    EXPECT_EQ(std::make_pair(bitmap->width(), bitmap->height()), pictureSize(entry.path()))
        << entry.path().string();
  }
}

}  // namespace
}  // namespace lexora
