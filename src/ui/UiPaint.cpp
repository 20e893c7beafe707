/*
 * Stateless helpers for painting controls: they fetch text, build rectangles, and draw text or
 * pictures into the caller's device context. The text functions leave its background mode and text
 * colour changed.
 */
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

std::u16string windowTextUpTo(Hwnd window, std::size_t maxUnits) {
  std::u16string text = getWindowText(window);
  if (text.size() > maxUnits) text.resize(maxUnits);
  return text;
}

// Measures first so the block can be centred vertically; the platform's
// vertical centring works on single lines only.
void drawWrappedCentred(gdi::Dc& dc, std::u16string_view text, const Rect& area, gdi::Color color) {
  if (text.empty() || area.empty()) return;
  Rect measure = area;
  // DT_CALCRECT draws nothing and may alter the rectangle, hence the copy. The other flags match
  // the final call so that lines break alike.
  int height = dc.drawText(text, measure, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_CENTER | gdi::DT_NOPREFIX);
  Rect block = area;
  // For an area with top 10 and height 100 and text 40 high, the block runs from 40 to 80.
  block.top = area.top + (area.height() - height) / 2;
  block.bottom = block.top + height;
  dc.setBkMode(gdi::BkMode::Transparent);
  dc.setTextColor(color);
  dc.drawText(text, block, gdi::DT_WORDBREAK | gdi::DT_CENTER | gdi::DT_NOPREFIX);
}

void drawLineCentred(gdi::Dc& dc, std::u16string_view text, const Rect& area, gdi::Color color) {
  if (text.empty() || area.empty()) return;
  Rect r = area;
  dc.setBkMode(gdi::BkMode::Transparent);
  dc.setTextColor(color);
  dc.drawText(text, r, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
}

Rect boxAt(int x, int y, int width, int height) {
  // A width of -3 at x = 10 gives right = 10, never an inverted rectangle.
  return {x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0)};
}

void stretchPicture(gdi::Dc& dc, const gdi::Bitmap* picture, const Rect& dest) {
  if (!picture || picture->empty() || dest.empty()) return;
  dc.stretchBlit(*picture, picture->bounds(), dest, gdi::Filter::Bilinear);
}

}  // namespace lexora
