// Image buttons, the image label and the notice strip on the headless
// screen with the build's pictures.
#include <gtest/gtest.h>

#include "UiHandset.h"
#include "files/ProgramValues.h"
#include "platform/display.h"
#include "ui/ImageButton.h"
#include "ui/ImageLabel.h"
#include "ui/NoticeStrip.h"

namespace {

using namespace platform;
using namespace lexora;
using uitest::Handset;

// Buttons in one test may share this id, so the window handle in lParam is what tells their
// commands apart.
constexpr int kButtonId = 6005;
const Rect kButtonRect{10, 10, 60, 40};

// A button with the dictionary page's back-button pictures in slots 0-2.
void loadThreePictures(ImageButton& b) {
  b.loadPictures(programPath(u"img\\leftstarbluebuttonnormal.png"), programPath(u"img\\leftstarbluebuttonsel.png"),
                 programPath(u"img\\leftstargraybuttondisable.png"));
}

// Counts the clicks the owner has received from one button since the Handset was made. The total
// is never reset, so callers compare running totals. A command counts only if its low word is the
// shared id, its high word is 0 and its lParam is this button's handle.
int commandsFrom(const Handset& h, Hwnd button) {
  int n = 0;
  for (const uitest::Seen& s : h.seenOf(WM_COMMAND))
    if (loWord(s.wParam) == kButtonId && hiWord(s.wParam) == 0 && s.lParam == static_cast<LParam>(button)) ++n;
  return n;
}

// Each case builds its own Handset, so the command count starts from zero and must equal the
// number of taps, even for kinds whose state stays put.
TEST(ImageButton, TapsMoveTheStateAsTheKindSaysAndAlwaysNotify) {
  struct Case {
    ButtonKind kind;
    int startState;
    std::vector<int> statesAfterTaps;
  };
  // From state 0, two taps take a toggle to 1 and back to 0, while a latch goes to 1 and stays
  // there. A state button starting at 2 keeps 2, because only its owner moves it.
  const Case cases[] = {
      {PushButton, 0, {0, 0}},
      {ToggleButton, 0, {1, 0}},
      {LatchButton, 0, {1, 1}},
      {StateButton, 2, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Handset h(240, 320, 96);
    ImageButton b;
    ASSERT_NE(b.create(h.owner(), kButtonRect, kButtonId, c.kind), kNoWindow);
    // The start state is set without notification, since an extra command here would upset the i +
    // 1 count below.
    b.setState(c.startState, false);
    for (std::size_t i = 0; i < c.statesAfterTaps.size(); ++i) {
      h.tap(b.window(), {5, 5});
      EXPECT_EQ(b.state(), c.statesAfterTaps[i]);
      EXPECT_EQ(commandsFrom(h, b.window()), static_cast<int>(i + 1));
      EXPECT_FALSE(b.pressed());
    }
  }
}

TEST(ImageButton, SetStateNotifiesOnlyAToggleAndOnlyOnAChange) {
  Handset h(240, 320, 96);
  ImageButton toggle, latch, push;
  toggle.create(h.owner(), kButtonRect, kButtonId, ToggleButton);
  latch.create(h.owner(), {70, 10, 120, 40}, kButtonId, LatchButton);
  push.create(h.owner(), {130, 10, 180, 40}, kButtonId, PushButton);

  h.tap(toggle.window(), {5, 5});
  h.tap(toggle.window(), {5, 5});
  EXPECT_EQ(toggle.state(), 0);
  toggle.setState(1, true);
  toggle.setState(1, true);
  EXPECT_EQ(toggle.state(), 1);
  // Two taps and the first setState(1, true) make three; the repeated call changes nothing and so
  // sends nothing.
  EXPECT_EQ(commandsFrom(h, toggle.window()), 3);
  toggle.setState(0, false);
  EXPECT_EQ(commandsFrom(h, toggle.window()), 3);

  latch.setState(1, true);
  EXPECT_EQ(latch.state(), 1);
  EXPECT_EQ(commandsFrom(h, latch.window()), 0);
  latch.setState(3, true);  // out of range
  latch.setState(-1, true);
  EXPECT_EQ(latch.state(), 1);

  push.setState(1, true);  // a push button has no state
  EXPECT_EQ(push.state(), 0);
}

// The release point (200, 200) is in the button's own coordinates, well outside its 50 by 30 area.
// The button must still receive it, drop the pressed look, toggle to 1 and send its one command.
TEST(ImageButton, PenUpOutsideStillEndsThePress) {
  Handset h(240, 320, 96);
  ImageButton b;
  b.create(h.owner(), kButtonRect, kButtonId, ToggleButton);
  queuePen(PenAction::Down, clientToScreen(b.window(), {5, 5}));
  pumpPending();
  EXPECT_TRUE(b.pressed());
  queuePen(PenAction::Up, clientToScreen(b.window(), {200, 200}));
  pumpPending();
  EXPECT_FALSE(b.pressed());
  EXPECT_EQ(b.state(), 1);
  EXPECT_EQ(commandsFrom(h, b.window()), 1);
}

TEST(ImageButton, PictureFollowsStateDisablingPressAndEmptySlots) {
  Handset h(240, 320, 96);
  ImageButton push, state, bare;
  push.create(h.owner(), kButtonRect, kButtonId, PushButton);
  state.create(h.owner(), {70, 10, 120, 40}, kButtonId, StateButton);
  bare.create(h.owner(), {130, 10, 180, 40}, kButtonId, StateButton);
  loadThreePictures(push);
  loadThreePictures(state);
  // Only slot 0 gets a picture here: slot 1 has an empty path and slot 2 names a file that yields
  // none. State 1 then falls back to slot 0, while state 2 gives -1.
  bare.loadPictures(programPath(u"img\\leftstarbluebuttonnormal.png"), u"", programPath(u"img\\missing.png"));

  EXPECT_EQ(push.pictureSlot(), 0);
  queuePen(PenAction::Down, clientToScreen(push.window(), {5, 5}));
  pumpPending();
  EXPECT_EQ(push.pictureSlot(), 1);
  queuePen(PenAction::Up, clientToScreen(push.window(), {5, 5}));
  pumpPending();
  EXPECT_EQ(push.pictureSlot(), 0);

  const int expected[3] = {0, 1, 2};
  for (int s = 0; s < 3; ++s) {
    state.setState(s, false);
    bare.setState(s, false);
    EXPECT_EQ(state.pictureSlot(), expected[s]);
    EXPECT_EQ(bare.pictureSlot(), s == 2 ? -1 : 0) << "state " << s;  // empty slot 2 shows nothing
  }
  // The loop left both buttons in state 2. Disabled, the full set shows slot 2, but the bare one
  // falls back to slot 0, unlike the -1 it gave for the same state while enabled.
  enableWindow(state.window(), false);
  enableWindow(bare.window(), false);
  EXPECT_EQ(state.pictureSlot(), 2);
  EXPECT_EQ(bare.pictureSlot(), 0);
}

TEST(ImageButton, PaintsThePictureOfItsState) {
  Handset h(240, 320, 96);
  ImageButton b;
  b.create(h.owner(), {20, 20, 120, 60}, kButtonId, LatchButton);
  b.loadPictures(programPath(u"img\\translatebuttonnormal.png"), programPath(u"img\\translatebuttonpress.png"));
  // Painting happens in the message loop, so the queue is emptied before each pixel is read.
  pumpPending();
  Point o = clientToScreen(b.window(), {0, 0});
  gdi::Color normal = display::screen()->pixel(o.x + 3, o.y + 20);
  b.setState(1, false);  // the picture follows even without notification
  pumpPending();
  EXPECT_NE(display::screen()->pixel(o.x + 3, o.y + 20), normal);
}

// Without a window every call must be harmless, both before create and after a create that failed;
// pictureSlot answers -1.
TEST(ImageButton, CallsBeforeCreateOrAfterFailureDoNothing) {
  Handset h(240, 320, 96);
  ImageButton b;
  b.loadPictures(u"x");
  b.setState(1, true);
  b.move({0, 0, 5, 5});
  EXPECT_EQ(b.create(Hwnd{0x7777}, kButtonRect, 1, PushButton), kNoWindow);  // no such owner
  b.setState(1, true);
  EXPECT_EQ(b.window(), kNoWindow);
  EXPECT_EQ(b.pictureSlot(), -1);
}

TEST(ImageLabel, PaintsWhiteWithoutItsPictureAndStretchesItWhenLoaded) {
  Handset h(240, 320, 96);
  ImageLabel label;
  ASSERT_NE(label.create(h.owner(), {0, 0, 100, 30}, 100), kNoWindow);
  label.loadPicture(programPath(u"img\\nothere.png"));
  // A failed load leaves the label usable: it paints white, and the same object accepts a good
  // picture next.
  EXPECT_FALSE(label.hasPicture());
  pumpPending();
  Point o = clientToScreen(label.window(), {0, 0});
  EXPECT_EQ(display::screen()->pixel(o.x + 50, o.y + 2), gdi::kWhite);
  label.loadPicture(programPath(u"img\\tabtitleback.png"));
  EXPECT_TRUE(label.hasPicture());
  setWindowText(label.window(), u"Lexora词典");
  pumpPending();
  EXPECT_NE(display::screen()->pixel(o.x + 50, o.y + 2), gdi::kWhite);
  h.screenshot("image-label");
}

TEST(NoticeStrip, ShowsForOneSecondAndAReshowRestartsTheSecond) {
  Handset h(240, 320, 96);
  NoticeStrip strip;
  ASSERT_NE(strip.create(h.owner(), {0, 240, 240, 270}), kNoWindow);
  EXPECT_FALSE(isWindowVisible(strip.window()));
  EXPECT_EQ(strip.showTimeMs(), 1000u);
  strip.setText(u"单词添加成功");
  strip.show(true);
  EXPECT_TRUE(isWindowVisible(strip.window()));
  // Showing brings the strip to the front of its siblings, and hiding sends it to the back, as the
  // last check confirms.
  EXPECT_EQ(getChildren(h.owner()).front(), strip.window());
  pumpFor(600);
  strip.show(true);
  // By now 1500 ms have passed since the first show but only 900 since the second, so the strip is
  // still up only if the second show restarted the timer. The later 200 ms bring that to 1100,
  // past the limit.
  pumpFor(900);
  EXPECT_TRUE(strip.shown());
  EXPECT_EQ(display::screen()->pixel(2, clientToScreen(strip.window(), {0, 2}).y), gdi::rgb(255, 215, 0));
  h.screenshot("notice-strip");
  pumpFor(200);
  EXPECT_FALSE(strip.shown());
  EXPECT_FALSE(isWindowVisible(strip.window()));
  EXPECT_EQ(getChildren(h.owner()).back(), strip.window());
}

}  // namespace
