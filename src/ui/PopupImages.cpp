/*
 * Owns the popup's bitmaps in a table with one row for each kind and lends them out as plain
 * pointers. loadPopupImages fills the table, popupPictures reads a row, and releasePopupImages
 * empties it, after which pointers handed out earlier must not be used.
 */
#include "ui/PopupImages.h"

#include <array>
#include <memory>

#include "files/ProgramValues.h"
#include "platform/image.h"
#include "ui/NoticePopup.h"

namespace lexora {

using namespace platform;

namespace {

struct Names {
  const char16_t* background;
  const char16_t* left;
  const char16_t* right;
  const char16_t* icon;
};
// The row number is the popup's kind, so the order must match NoticePopup::Kind.
constexpr Names kNames[3] = {
    {u"img\\okbkg.png", u"img\\okleft.png", u"img\\okright.png", u"img\\okicon.png"},
    {u"img\\errbkg.png", u"img\\errleft.png", u"img\\errright.png", u"img\\erricon.png"},
    {u"img\\askbkg.png", u"img\\askleft.png", u"img\\askright.png", nullptr},
};

struct Loaded {
  std::unique_ptr<gdi::Bitmap> background, left, right, icon;
};
std::array<Loaded, 3> gLoaded;
bool gLoadedFlag = false;

std::unique_ptr<gdi::Bitmap> load(const char16_t* name) {
  return name ? image::loadFile(programPath(name)) : nullptr;
}

}  // namespace

void loadPopupImages() {
  for (int k = 0; k < 3; ++k) {
    gLoaded[k] = {load(kNames[k].background), load(kNames[k].left), load(kNames[k].right), load(kNames[k].icon)};
  }
  // Tells that loading has run, not that each file was found.
  gLoadedFlag = true;
}

void releasePopupImages() {
  for (Loaded& l : gLoaded) l = Loaded{};
  gLoadedFlag = false;
}

bool popupImagesLoaded() { return gLoadedFlag; }

PopupKindPictures popupPictures(int kind) {
  if (kind < 0 || kind > 2) return {};
  const Loaded& l = gLoaded[kind];
  return {l.background.get(), l.left.get(), l.right.get(), l.icon.get()};
}

}  // namespace lexora
