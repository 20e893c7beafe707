// The SDL display on SDL's dummy video driver: a real SDL window and event
// queue without a desktop. Events pushed into SDL come out as the handset's
// pen, key and character input, scaled back from the 2x window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/display.h"
#include "platform/window.h"

using namespace platform;

namespace {

// Checks how SDL events turn into window messages: a test pushes events it has built by hand,
// pumps the queue, and reads what recordProc logged in gSeen. The fixture opens a 240x320 screen
// at scale 2, so mouse positions go in as window pixels and come out halved. The log is emptied
// after the window is created, which leaves only messages the test caused.
struct Seen {
  std::uint32_t msg;
  WParam w;
  LParam l;
};
std::vector<Seen> gSeen;

LResult recordProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  gSeen.push_back({msg, w, l});
  if (msg == WM_CLOSE) return 0;  // stays open: the test only looks
  return defWindowProc(h, msg, w, l);
}

std::vector<Seen> only(std::uint32_t msg) {
  std::vector<Seen> out;
  for (const Seen& s : gSeen)
    if (s.msg == msg) out.push_back(s);
  return out;
}

// SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // Motion and button events keep their position in different members of the SDL_Event union, so
  // the type decides which one to fill.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.keysym.mod = mod;
  return e;
}

class SdlDisplay : public ::testing::Test {
protected:
  void SetUp() override {
    // SDL reads the driver name when its video part starts, so this must come before
    // display::open.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    resetWindowSystem();
    useVirtualClock(true);
    ASSERT_TRUE(display::open({240, 320, 96, display::Kind::Sdl, 2}));
    // open() can succeed with another kind of display, where pushed SDL events would prove
    // nothing.
    if (display::kind() != display::Kind::Sdl) GTEST_SKIP() << "SDL's dummy video driver is not available";
    ASSERT_TRUE(registerClass({"rec", recordProc, 0, 0xFFFFFF}));
    CreateArgs a;
    a.className = "rec";
    a.style = WS_VISIBLE;
    main = createWindow(a);
    gSeen.clear();
  }
  void TearDown() override {
    display::close();
    resetWindowSystem();
  }
  Hwnd main{};
};

TEST_F(SdlDisplay, MouseBecomesPenAtScreenScale) {
  push(mouse(SDL_MOUSEMOTION, 10, 10));  // no button held: no pen
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  push(mouse(SDL_MOUSEMOTION, 110, 220));
  push(mouse(SDL_MOUSEBUTTONUP, 120, 240));
  pumpPending();
  auto down = only(WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  // Window pixel (100, 200) is screen pixel (50, 100); the window starts below the 26-pixel task
  // bar, which makes it (50, 74).
  EXPECT_EQ(pointFromLParam(down[0].l), (Point{50, 100 - 26})) << "half the window's pixels, client coordinates";
  // Three motions or fewer would hide nothing here: two were pushed and one arrives, so the move
  // before the button went down was dropped.
  ASSERT_EQ(only(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(pointFromLParam(only(WM_MOUSEMOVE)[0].l), (Point{55, 110 - 26}));
  ASSERT_EQ(only(WM_LBUTTONUP).size(), 1u);
}

TEST_F(SdlDisplay, KeysTextAndSoftKeys) {
  std::vector<display::SoftKey> soft;
  display::setSoftKeys(main, u"左", u"右", true, true);
  display::setSoftKeyHandler([&](Hwnd, display::SoftKey k) { soft.push_back(k); });
  push(key(SDL_KEYDOWN, SDLK_RETURN));
  push(key(SDL_KEYUP, SDLK_RETURN));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL delivers text as UTF-8; these four bytes must come out as two WM_CHAR messages.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "词a");
  push(text);
  push(key(SDL_KEYDOWN, SDLK_q, KMOD_LCTRL));
  push(key(SDL_KEYDOWN, SDLK_F2));
  pumpPending();
  auto downs = only(WM_KEYDOWN);
  // Return and Q only: F2 is taken as the right soft key and gives no WM_KEYDOWN.
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].w, VK_RETURN);
  EXPECT_EQ(downs[1].w, static_cast<WParam>('Q'));
  std::u16string chars;
  for (const Seen& s : only(WM_CHAR)) chars += static_cast<char16_t>(s.w);
  EXPECT_EQ(chars, std::u16string(u"\r词a") + u'\x11') << "Enter, the text, then Ctrl+Q's control character";
  // Only Return was released; no key-up was pushed for Q or F2.
  EXPECT_EQ(only(WM_KEYUP).size(), 1u);
  EXPECT_EQ(soft, (std::vector<display::SoftKey>{display::SoftKey::Right}));
}

TEST_F(SdlDisplay, ClosingTheDesktopWindowClosesTheMainWindow) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  pumpPending();
  EXPECT_FALSE(only(WM_CLOSE).empty());
}

}  // namespace
