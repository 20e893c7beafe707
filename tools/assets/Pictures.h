// Every picture the program shows, drawn in one flat look of the blue
// RGB(170,190,209) family.
//
// Layout of the output folder (as installed beside the program):
//   img/<name>           the big-screen set under the plain names, the page
//                        pictures (audio.gif, titleiconsmall.gif, logo.jpg)
//   img/fonts/<code>.png the 75 phonetic pictures of the small screen (96 dpi)
//   img/fonts/big/<code>.png  the same for the big screen (192 dpi)
//   img/hidpi/<name>     the page pictures of the big screen (192 dpi)
//   img/small/s_<name>   the small-screen set of the installation package
//   img/big/b_<name>     the big-screen set of the installation package
//   45x45.png 60x60.png 90x90.png   start-screen icons
#pragma once

#include <string>

#include "Fonts.h"
#include "render/PhoneticGlyphs.h"

namespace lexora::assets {

// The font line of a phonetic set: the pixel size its characters are
// drawn at, and the ascent and descent (whole pixels, rounded up) that
// every picture of the set spans above and below its baseline.
struct PhoneticMetrics {
  int pixelSize = 0;
  int ascent = 0;
  int descent = 0;
};
PhoneticMetrics phoneticMetrics(Fonts& fonts, const PhoneticSet& set);

// Draws the whole set into `outDir`. False, with a message, on the first
// picture that cannot be written.
bool drawAllPictures(Fonts& fonts, const std::string& outDir, std::string& error);

}  // namespace lexora::assets
