// Where the terms dialog puts its title, its text box and its two buttons,
// from the dialog's client rectangle and its font's character height.
#pragma once

#include "platform/geometry.h"

namespace lexora {

struct TermsLayout {
  platform::Rect title;
  platform::Rect text;
  platform::Rect accept;
  platform::Rect refuse;
};

// With W and H the client size and h the character height: the title runs
// across at y 5, h + 9 high; the text box fills the middle with a 5-pixel
// margin; two buttons 3h + 9 wide and h + 9 high sit 10 pixels above the
// bottom, splitting the width into three equal gaps. A size that would come
// out negative on a tiny dialog is 0.
TermsLayout termsLayout(const platform::Rect& client, int charHeight);

}  // namespace lexora
