// Every picture the program shows, drawn in one flat look of the blue
// RGB(170,190,209) family.
//
// Layout of the output folder (as installed beside the program):
//   img/<name>           the big-screen set under the plain names, the page
//                        pictures (audio.gif, titleiconsmall.gif, logo.jpg)
//   img/fonts/<code>.png the 75 phonetic pictures, one size for all screens
//   img/small/s_<name>   the small-screen set of the installation package
//   img/big/b_<name>     the big-screen set of the installation package
//   45x45.png 60x60.png 90x90.png   start-screen icons
#pragma once

#include <string>

#include "Fonts.h"

namespace lexora::assets {

// Height of every phonetic picture, in pixels.
inline constexpr int kPhoneticHeight = 20;

// Draws the whole set into `outDir`. False, with a message, on the first
// picture that cannot be written.
bool drawAllPictures(Fonts& fonts, const std::string& outDir, std::string& error);

}  // namespace lexora::assets
