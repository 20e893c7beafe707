// Painting straight onto the screen surface: clipping to the visible part,
// parents before children, z-order, erasing and uncovering.
#include "window_test_support.h"

using namespace platform;
using namespace wintest;

namespace {

// Paints its client area with the colour kept in its user data (0xRRGGBB)
// and counts its paints.
int gPaints = 0;
LResult fillProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_PAINT) {
    ++gPaints;
    PaintScope paint(h);
    auto c = static_cast<std::uint32_t>(getUserData(h));
    // Splits the stored number into its bytes: 0x00FF00 gives rgb(0, 255, 0).
    paint.dc().fillRect(getClientRect(h), gdi::rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    return 0;
  }
  return defWindowProc(h, msg, w, l);
}

class Paint : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(registerClass({"fill", fillProc, 0, {}}));
    ASSERT_TRUE(registerClass({"white", recordingProc, 0, 0xFFFFFF}));
    setScreenSurface(&screen);
    gPaints = 0;
  }
  void TearDown() override {
    WindowTest::TearDown();  // forgets the surface
  }
  // Makes a visible window of the "fill" class, a child if a parent is given. The colour can be
  // stored only once the handle exists, so the whole window is invalidated afterwards and the next
  // pump paints it in that colour.
  Hwnd fill(Rect r, std::uint32_t color, Hwnd parent = kNoWindow) {
    CreateArgs a;
    a.className = "fill";
    a.rect = r;
    a.parent = parent;
    a.style = WS_VISIBLE | (parent != kNoWindow ? WS_CHILD : 0);
    Hwnd h = createWindow(a);
    setUserData(h, color);
    invalidateRect(h, nullptr);
    return h;
  }
  gdi::Color at(int x, int y) const { return screen.pixel(x, y); }
  gdi::Surface screen{120, 100, gdi::kBlack};
};

// The desktop grey differs from the black the surface starts with, so a kDesk pixel shows that the
// desktop was really painted there.
const gdi::Color kRed = gdi::rgb(255, 0, 0), kGreen = gdi::rgb(0, 255, 0), kBlue = gdi::rgb(0, 0, 255),
                 kDesk = gdi::rgb(224, 224, 224);

TEST_F(Paint, ChildrenOverParentsClippedToTheParent) {
  Hwnd top = fill({10, 10, 60, 60}, 0xFF0000);
  // Child rectangles are relative to the parent, so on the screen this one runs from (50, 50) to
  // (90, 90). The parent ends at 60, which is exclusive: 59 is still green and 60 is desktop.
  fill({40, 40, 80, 80}, 0x00FF00, top);  // reaches past the parent's edge
  pumpPending();
  EXPECT_EQ(at(5, 5), kDesk) << "no window there";
  EXPECT_EQ(at(15, 15), kRed);
  EXPECT_EQ(at(55, 55), kGreen);
  EXPECT_EQ(at(59, 59), kGreen);
  EXPECT_EQ(at(60, 55), kDesk) << "the child is cut at its parent's edge";
}

TEST_F(Paint, RepaintingALowerSiblingRepaintsTheOneAbove) {
  Hwnd top = fill({0, 0, 100, 100}, 0xFFFFFF);
  Hwnd lower = fill({0, 0, 50, 50}, 0xFF0000, top);
  Hwnd upper = fill({25, 25, 75, 75}, 0x0000FF, top);
  pumpPending();
  EXPECT_EQ(at(30, 30), kBlue);
  gPaints = 0;
  // The siblings overlap from 25 to 50 in both directions, so painting lower alone would cover
  // upper at (30, 30).
  invalidateRect(lower, nullptr);
  pumpPending();
  EXPECT_EQ(at(30, 30), kBlue) << "the upper sibling stays on top";
  EXPECT_EQ(at(10, 10), kRed);
  EXPECT_EQ(gPaints, 2) << "lower, then upper; the parent was not touched";

  Rect part{0, 0, 5, 5};
  gPaints = 0;
  invalidateRect(upper, &part);
  pumpPending();
  EXPECT_EQ(gPaints, 1) << "the part touches nothing above it";
  // An empty update rectangle means that painting has left nothing more to draw.
  EXPECT_EQ(getUpdateRect(upper), Rect{});
}

TEST_F(Paint, HidingAndMovingUncoverWhatWasBelow) {
  Hwnd back = fill({0, 0, 100, 100}, 0xFF0000);
  Hwnd front = fill({20, 20, 40, 40}, 0x00FF00);
  pumpPending();
  EXPECT_EQ(at(30, 30), kGreen);
  showWindow(front, SW_HIDE);
  pumpPending();
  EXPECT_EQ(at(30, 30), kRed);
  showWindow(front, SW_SHOW);
  // Shown and moved before the next pump, so the old place must stay red and only the new one turn
  // green.
  moveWindow(front, {60, 60, 80, 80});
  pumpPending();
  EXPECT_EQ(at(30, 30), kRed);
  EXPECT_EQ(at(70, 70), kGreen);
  // The desktop has to come back where only this window was, while front, lying over it, keeps its
  // pixels.
  destroyWindow(back);
  pumpPending();
  EXPECT_EQ(at(10, 10), kDesk);
  EXPECT_EQ(at(70, 70), kGreen);
}

TEST_F(Paint, ClassBackgroundErasesAndDefaultPaintValidates) {
  CreateArgs a;
  a.className = "white";
  a.rect = {0, 0, 30, 30};
  a.style = WS_VISIBLE;
  Hwnd w = createWindow(a);
  pumpPending();
  EXPECT_EQ(at(10, 10), gdi::kWhite);
  EXPECT_EQ(seenOf(WM_ERASEBKGND, w).size(), 1u);
  EXPECT_EQ(seenOf(WM_PAINT, w).size(), 1u);
  pumpPending();
  EXPECT_EQ(seenOf(WM_PAINT, w).size(), 1u) << "validated: no second paint";
  Rect r{0, 0, 5, 5};
  // With false the rectangle is to be painted but not erased, so the WM_ERASEBKGND count stays at
  // 1.
  invalidateRect(w, &r, false);
  EXPECT_EQ(getUpdateRect(w), r);
  pumpPending();
  EXPECT_EQ(seenOf(WM_ERASEBKGND, w).size(), 1u) << "no erase asked";
}

}  // namespace

namespace {

TEST_F(Paint, AShapedWindowAndItsChildrenPaintAndTakeThePenOnlyInsideTheShape) {
  Hwnd below = fill({0, 0, 120, 100}, 0x0000FF);
  Hwnd shaped = fill({20, 20, 80, 80}, 0xFF0000);
  Hwnd child = fill({0, 0, 60, 60}, 0x00FF00, shaped);  // covers the whole shaped window
  // The region is in the window's own coordinates. Screen point (20, 20) is its corner (0, 0),
  // which the rounding cuts off, while (50, 50) is (30, 30), the middle of the shape.
  ASSERT_TRUE(setWindowRegion(shaped, gdi::Region::roundRect({0, 0, 60, 60}, 30, 30)));
  pumpPending();
  EXPECT_EQ(at(20, 20), kBlue) << "the rounded corner shows what lies below";
  EXPECT_EQ(at(50, 50), kGreen) << "the child paints inside the shape";
  // The pen follows the same shape as the paint, so a press on the cut corner goes to the window
  // below.
  EXPECT_EQ(windowFromPoint({20, 20}), below);
  EXPECT_EQ(windowFromPoint({50, 50}), child);

  // An empty region lifts the limit instead of hiding the window, so the corner belongs to the
  // child again.
  ASSERT_TRUE(setWindowRegion(shaped, gdi::Region()));  // the shape removed
  invalidateRect(child, nullptr);
  pumpPending();
  EXPECT_EQ(at(20, 20), kGreen);
  EXPECT_EQ(windowFromPoint({20, 20}), child);
}

}  // namespace
