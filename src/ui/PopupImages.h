// The message popup's pictures: background, left and right edge for each of
// the three kinds, and an icon for success and error. Loaded once at
// start-up and released when the main window goes.
#pragma once

#include "platform/gdi.h"

namespace lexora {

struct PopupKindPictures {
  const platform::gdi::Bitmap* background = nullptr;
  const platform::gdi::Bitmap* left = nullptr;
  const platform::gdi::Bitmap* right = nullptr;
  const platform::gdi::Bitmap* icon = nullptr;  // none for the question
};

// The pictures of kind 0 (success), 1 (error) or 2 (question); all null
// before loading, after release, for another kind, or where a file did not
// load.
PopupKindPictures popupPictures(int kind);

}  // namespace lexora
