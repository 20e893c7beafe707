/*
 * Works out the terms dialog's four rectangles by arithmetic alone and touches no window, so the
 * client rectangle passed in must be measured after the dialog has its final size.
 */
#include "setup/TermsLayout.h"

namespace lexora {

namespace {

// A rectangle from its corner and size, never with a negative size.
platform::Rect place(int x, int y, int width, int height) {
  return {x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0)};
}

}  // namespace

TermsLayout termsLayout(const platform::Rect& client, int charHeight) {
  const int h = charHeight;
  const int left = client.left;
  const int width = client.width();
  const int height = client.height();
  const int buttonWidth = 3 * h + 9;
  const int buttonHeight = h + 9;
  const int buttonTop = height - buttonHeight - 10;
  // At width 240 and h 16 the buttons are 57 wide and the gap is 42: refuse starts at 141 and ends
  // at 198, leaving 42.
  const int gap = (width - 2 * buttonWidth) / 3;
  TermsLayout layout;
  layout.title = place(left, 5, width, h + 9);
  // The bottom edge falls at height - h - 24, which is 5 pixels above the buttons.
  layout.text = place(left + 5, h + 14, width - 10, height - 2 * h - 38);
  layout.accept = place(gap, buttonTop, buttonWidth, buttonHeight);
  layout.refuse = place(buttonWidth + 2 * gap, buttonTop, buttonWidth, buttonHeight);
  return layout;
}

}  // namespace lexora
