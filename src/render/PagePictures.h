// The pictures that result pages and the start page show beside their text:
// the title icon, the speaker and the logo. Each comes in two sets, one per
// screen class: the small one under the plain names in the picture folder
// (drawn for 96 dpi), the big one under the same names in a folder of its
// own (drawn for 192 dpi), so that either is shown at its own size.
#pragma once

#include <string>
#include <string_view>

namespace lexora {

inline constexpr std::u16string_view kTitleIconPicture = u"titleiconsmall.gif";
inline constexpr std::u16string_view kSpeakerPicture = u"audio.gif";
inline constexpr std::u16string_view kLogoPicture = u"logo.jpg";  // the logo the program comes with

// The folder of the big set, relative to the picture folder, and the
// resolutions the two sets are drawn for.
inline constexpr std::u16string_view kBigPagePictureFolder = u"hidpi/";
inline constexpr int kSmallPagePictureDpi = 96;
inline constexpr int kBigPagePictureDpi = 192;

// Registers the title icon, the speaker and the logo named `logoName` with
// a view host (`registerPicture(name, file, dpi)`) under their page names,
// from the screen class's set. A logo without a big picture of its name
// (one the page update brought) is registered from its single file.
// `exists(file)` tells whether a file relative to the picture folder is there.
template <class Host, class Exists>
void registerPagePictures(Host& host, bool bigScreen, std::u16string_view logoName, Exists exists) {
  auto add = [&](std::u16string_view name) {
    const std::u16string big = std::u16string(kBigPagePictureFolder) + std::u16string(name);
    if (bigScreen && exists(big)) host.registerPicture(name, big, kBigPagePictureDpi);
    else host.registerPicture(name, name, kSmallPagePictureDpi);
  };
  for (std::u16string_view name : {kTitleIconPicture, kSpeakerPicture, logoName}) add(name);
}

}  // namespace lexora
