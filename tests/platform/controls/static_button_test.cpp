// "STATIC" and "BUTTON": painting with the parent's colour hook, text
// alignment, and the tap notifications.
#include "controls_test_support.h"

#include "platform/display.h"

using namespace platform;
using namespace platform::controls;
using namespace ctltest;

namespace {

constexpr gdi::Color kHookColor = gdi::rgb(255, 215, 0);

// Takes the place of the host's own procedure, so it has to record WM_COMMAND in notices itself:
// id in the low word, code in the high one. For WM_CTLCOLORSTATIC the text colour is set on the Dc
// passed in w, while the background goes back as the result.
LResult colouringHost(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_CTLCOLORSTATIC) {
    reinterpret_cast<gdi::Dc*>(w)->setTextColor(gdi::rgb(200, 0, 0));
    return ctlColorResult(kHookColor);
  }
  if (msg == WM_COMMAND) ControlTest::notices.push_back({static_cast<int>(loWord(w)), hiWord(w)});
  return defWindowProc(h, msg, w, l);
}

using StaticButton = ControlTest;

TEST_F(StaticButton, StaticPaintsTheHookColourAndCentredTextInItsColour) {
  setWindowProc(host, colouringHost);
  Hwnd s = control(kStaticClass, SS_CENTER, {20, 20, 220, 60}, 5, u"词典");
  pumpFor(0);
  gdi::Surface* screen = display::screen();
  Rect r = getWindowRect(s);
  // A spot near the bottom left corner, clear of the centred text, so it shows the background
  // alone.
  EXPECT_EQ(screen->pixel(r.left + 2, r.bottom - 2), kHookColor);
  int red = 0, leftRed = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      gdi::Color c = screen->pixel(x, y);
      // Loose enough to take in blended glyph edges. The hook's background has a green of 215 and
      // so never counts as red.
      if (c.r > 150 && c.g < 120) {
        ++red;
        if (x < r.left + r.width() / 3) ++leftRed;
      }
    }
  EXPECT_GT(red, 20) << "the text is drawn in the hook's colour";
  EXPECT_EQ(leftRed, 0) << "centred, so nothing in the left third";
}

TEST_F(StaticButton, StaticTellsOfTapsOnlyWithNotifyStyle) {
  Hwnd quiet = control(kStaticClass, 0, {10, 10, 60, 40}, 1);
  Hwnd loud = control(kStaticClass, SS_NOTIFY, {70, 10, 120, 40}, 2);
  // Both are tapped, so the single notice with id 2 also proves that the first one stayed silent.
  tap(quiet, {5, 5});
  tap(loud, {5, 5});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].id, 2);
  EXPECT_EQ(notices[0].code, STN_CLICKED);
}

TEST_F(StaticButton, ButtonClicksWhenReleasedOverItOnly) {
  Hwnd b = control(kButtonClass, BS_PUSHBUTTON, {10, 50, 110, 80}, 1005, u"清空记录");
  tap(b, {10, 10});
  // Pressed on the button but released at x = 300, far outside its width of 100. It must add no
  // notice to the one from the tap.
  drag(b, {10, 10}, {300, 10});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].id, 1005);
  EXPECT_EQ(notices[0].code, BN_CLICKED);
  key(VK_SPACE);
  EXPECT_EQ(notices.size(), 2u) << "Space on the focused button";
}

}  // namespace
