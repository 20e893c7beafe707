// The two picture sets of the package: "img\small\" (names "s_…") and
// "img\big\" (names "b_…"). The set that fits the screen is copied into
// "img\" under the plain names; both set folders then go.
#pragma once

#include <string>
#include <string_view>

namespace lexora {

// Screens at least this wide take the big pictures.
inline constexpr unsigned kBigScreenWidth = 480;

// The set folder that fits a screen `width` pixels wide: "small" or "big".
std::u16string_view imageSetFor(unsigned width);

// The name a set's picture takes in "img\": without its first two
// characters. Empty when nothing would be left.
std::string plainPictureName(std::string_view setName);

// Copies every file of the fitting set to `folder` + "\img\" under its plain
// name (overwriting), then deletes both set folders with their contents.
void installImageSet(std::u16string_view folder, unsigned width);

}  // namespace lexora
