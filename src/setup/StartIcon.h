// The start-screen icon: of the three icons the package brings, the one drawn
// for the handset's resolution becomes "AppIcon.png"; the others go.
#pragma once

#include <array>
#include <string_view>

namespace lexora {

struct IconRow {
  int dpi;
  int size;
  std::u16string_view file;
};

inline constexpr std::array<IconRow, 3> kIconTable{{
    {96, 45, u"45x45.png"},
    {128, 60, u"60x60.png"},
    {192, 90, u"90x90.png"},
}};

inline constexpr std::u16string_view kAppIconFile = u"AppIcon.png";

// Copies the icon of the row whose resolution is `dpi` to "AppIcon.png" in
// `folder` (overwriting) and deletes all three icon files. A resolution not
// in the table leaves no "AppIcon.png".
void keepIconFor(std::u16string_view folder, int dpi);

// Deletes the three icon files.
void deleteIcons(std::u16string_view folder);

}  // namespace lexora
