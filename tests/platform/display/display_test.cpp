// The headless display: screen surface, bars, soft keys, the desktop area,
// the choice of display kind, and a screenshot of a window painted by a
// test procedure (read back from the PNG file).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "platform/display.h"
#include "platform/image.h"
#include "platform/window.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Tests the display through its surface and its window handling: the fixture opens a 240x320
// headless screen at 96 dpi with a fresh window system and a virtual clock, and the tests create
// windows, queue pen input or change the window state, then compare rectangles, pixels and window
// order. Queued input and requests from other threads take effect in pumpPending, so checks on
// them come after it. Soft key calls are collected in gKeys, which is shared by the file and
// cleared by the fixture.
constexpr gdi::Color kRed = gdi::rgb(200, 30, 30), kBlue = gdi::rgb(30, 60, 200);

// A framed card: red with a 2-pixel blue frame and a line of text.
LResult cardProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_PAINT) {
    PaintScope paint(h);
    Rect r = getClientRect(h);
    paint.dc().fillRect(r, kRed);
    // Drawn after the fill, since the frame lies on the outer two pixels of the same rectangle and
    // would be painted over otherwise.
    paint.dc().frameRect(r, kBlue, 2);
    paint.dc().setTextColor(gdi::kWhite);
    Rect text = r;
    paint.dc().drawText(u"Lexora词典", text, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
    return 0;
  }
  return defWindowProc(h, msg, w, l);
}

std::vector<std::pair<Hwnd, display::SoftKey>> gKeys;

class Display : public ::testing::Test {
protected:
  void SetUp() override {
    resetWindowSystem();
    useVirtualClock(true);
    ASSERT_TRUE(display::open({240, 320, 96, display::Kind::Headless, 0}));
    ASSERT_TRUE(registerClass({"card", cardProc, 0, {}}));
    ASSERT_TRUE(registerClass({"plain", defWindowProc, 0, 0xFFFFFF}));
    gKeys.clear();
    // The process id keeps test processes running side by side out of each other's directory,
    // which TearDown deletes.
    dir = fs::temp_directory_path() / ("lexora-display-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    display::close();
    resetWindowSystem();
    fs::remove_all(dir);
  }
  // A parent given here makes the window a child. Tests that need an owned top-level window build
  // the arguments themselves and leave out WS_CHILD.
  Hwnd window(const char* cls, Rect r, Hwnd parent = kNoWindow, std::u16string text = u"") {
    CreateArgs a;
    a.className = cls;
    a.rect = r;
    a.parent = parent;
    a.text = std::move(text);
    a.style = WS_VISIBLE | (parent != kNoWindow ? WS_CHILD : 0);
    return createWindow(a);
  }
  // Reads the live screen, as opposed to a screenshot loaded back from its file.
  gdi::Color at(int x, int y) { return display::screen()->pixel(x, y); }
  fs::path dir;
};

TEST_F(Display, GeometryOfBarsAndDesktop) {
  EXPECT_EQ(display::screenSize(), (Size{240, 320}));
  EXPECT_EQ(display::barHeight(), 26);
  EXPECT_EQ(display::taskBarRect(), (Rect{0, 0, 240, 26}));
  // The bar is as high as the task bar and sits at the bottom: 320 - 26 = 294.
  EXPECT_EQ(display::softKeyBarRect(), (Rect{0, 294, 240, 320}));
  Hwnd main = window("plain", {kUseDefault, kUseDefault, kUseDefault, kUseDefault});
  // A window of default size also covers the strip of the soft key bar.
  EXPECT_EQ(getWindowRect(main), (Rect{0, 26, 240, 320})) << "below the task bar, to the bottom edge";
  display::close();
  ASSERT_TRUE(display::open({480, 640, 192, display::Kind::Headless, 0}));
  // Bar height follows the resolution: 26 pixels at 96 dpi become 52 at 192.
  EXPECT_EQ(display::barHeight(), 52);
}

TEST_F(Display, ScreenshotShowsAWindowPaintedByItsProcedure) {
  Hwnd main = window("plain", {kUseDefault, kUseDefault, kUseDefault, kUseDefault}, kNoWindow, u"Lexora词典");
  window("card", {20, 40, 220, 140}, main);
  fs::path png = dir / "card.png";
  ASSERT_TRUE(display::screenshot(png.string()));
  auto shot = image::loadFile(png.string());
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->size(), (Size{240, 320}));
  Rect card = getWindowRect(getChildren(main).front());
  // The child was placed at y 40 to 140 inside a parent that starts at screen y 26, which gives 66
  // to 166.
  EXPECT_EQ(card, (Rect{20, 66, 220, 166}));
  EXPECT_EQ(shot->pixel(card.left, card.top), kBlue) << "frame";
  // Right and bottom edges are exclusive, so bottom - 1 is the last row of the card; left + 1 is
  // the second and last column of the frame.
  EXPECT_EQ(shot->pixel(card.left + 1, card.bottom - 1), kBlue);
  EXPECT_EQ(shot->pixel(card.left + 2, card.top + 2), kRed) << "inside the frame";
  EXPECT_EQ(shot->pixel(10, 200), gdi::kWhite) << "the main window's class background";
  // Counts the pixels inside the frame that are not the fill colour. The limit is loose because
  // the exact number depends on the font.
  int lettering = 0;
  for (int y = card.top + 2; y < card.bottom - 2; ++y)
    for (int x = card.left + 2; x < card.right - 2; ++x) lettering += shot->pixel(x, y) != kRed;
  EXPECT_GT(lettering, 40) << "the card's text was drawn";
  // The task bar carries the active window's title in white.
  int titlePixels = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 240; ++x) titlePixels += shot->pixel(x, y).r > 128;
  EXPECT_GT(titlePixels, 20);
  EXPECT_EQ(shot->pixel(0, 0), at(0, 0));
  // Copy kept for looking at by eye when a test run keeps its files.
  if (const char* keep = std::getenv("LEXORA_KEEP_SCREENSHOTS")) fs::copy_file(png, fs::path(keep) / "card.png", fs::copy_options::overwrite_existing);
}

TEST_F(Display, ScreenshotToAnUnwritablePlaceFails) {
  // The directory "missing" is not created first, so the file cannot be opened.
  EXPECT_FALSE(display::screenshot((dir / "missing" / "x.png").string()));
  EXPECT_FALSE(display::screenshot(""));
}

TEST_F(Display, OwnSoftKeysTakeTapsAndCallTheHandler) {
  Hwnd main = window("plain", {kUseDefault, kUseDefault, kUseDefault, kUseDefault});
  display::setSoftKeyHandler([](Hwnd owner, display::SoftKey k) { gKeys.push_back({owner, k}); });
  // The left key is enabled and the right one disabled, which the cases below rely on.
  display::setSoftKeys(main, u"最小化", u"菜单", true, false);
  struct Case {
    const char* name;
    // Press and release are given apart, so that a case can let go over another key than the one
    // it pressed.
    Point down, up;
    std::size_t calls;
  };
  // With a 240-pixel screen, x 30 falls on the left key and x 200 on the right; y 300 is inside
  // the soft key bar, which starts at 294, and y 10 inside the task bar.
  const Case cases[] = {
      {"left tap", {30, 300}, {30, 300}, 1},
      {"disabled right", {200, 300}, {200, 300}, 0},
      {"slid off the key", {30, 300}, {200, 300}, 0},
      {"task bar", {30, 10}, {30, 10}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gKeys.clear();
    queuePen(PenAction::Down, c.down);
    queuePen(PenAction::Up, c.up);
    pumpPending();
    EXPECT_EQ(gKeys.size(), c.calls);
    if (c.calls) {
      EXPECT_EQ(gKeys[0].first, main);
      EXPECT_EQ(gKeys[0].second, display::SoftKey::Left);
    }
    EXPECT_EQ(getCapture(), kNoWindow) << "the bars keep presses from the windows";
  }
  // The right key is still disabled, so a press from code is refused just like a tap.
  EXPECT_FALSE(display::pressSoftKey(display::SoftKey::Right));
  display::clearSoftKeys(main);
  EXPECT_EQ(display::softKeyOwner(), kNoWindow);
  EXPECT_FALSE(display::pressSoftKey(display::SoftKey::Left)) << "no keys and no presser";
  // Stands in when no window has set soft keys; its return value is what pressSoftKey reports. It
  // logs kNoWindow, which tells its entries from those of the handler.
  display::setSoftKeyPresser([](display::SoftKey k) {
    gKeys.push_back({kNoWindow, k});
    return true;
  });
  gKeys.clear();
  EXPECT_TRUE(display::pressSoftKey(display::SoftKey::Right));
  pumpPending();
  ASSERT_EQ(gKeys.size(), 1u);
  EXPECT_EQ(gKeys[0].second, display::SoftKey::Right);
}

TEST_F(Display, RequestFrontFromAnotherThreadRestoresTheMainWindowAndItsDialog) {
  Hwnd main = window("plain", {kUseDefault, kUseDefault, kUseDefault, kUseDefault});
  CreateArgs d;
  d.className = "plain";
  d.parent = main;  // owned, not a child
  d.style = WS_VISIBLE;
  d.rect = {20, 60, 200, 200};
  Hwnd dialog = createWindow(d);
  Hwnd other = window("plain", {0, 100, 50, 150});
  showWindow(main, SW_MINIMIZE);
  EXPECT_EQ(getActiveWindow(), other);
  // join() makes sure the request has been made before the queue is pumped on this thread.
  std::thread([] { display::requestFront(); }).join();
  pumpPending();
  EXPECT_TRUE(isWindowVisible(main));
  // The owned dialog becomes active, not the main window, and the two rise together above `other`.
  EXPECT_EQ(getActiveWindow(), dialog);
  auto tops = getTopLevelWindows();
  ASSERT_EQ(tops.size(), 3u);
  EXPECT_EQ(tops[0], dialog);
  EXPECT_EQ(tops[1], main);
}

// Minimising takes the visible windows the main window owns (its bars, a
// popup, also those owned through a child) along and brings back exactly
// those; a window hidden before stays hidden.
TEST_F(Display, MinimiseTakesTheOwnedWindowsAlongAndRestoreBringsThemBack) {
  Hwnd main = window("plain", {kUseDefault, kUseDefault, kUseDefault, kUseDefault});
  Hwnd page = createWindow({.className = "plain", .style = WS_CHILD | WS_VISIBLE, .rect = {0, 0, 100, 100}, .parent = main});
  // The parent is passed without WS_CHILD, which makes the new window owned and top-level.
  auto owned = [](Hwnd owner, bool visible) {
    return createWindow({.className = "plain", .style = visible ? WS_VISIBLE : 0u, .rect = {0, 0, 40, 40}, .parent = owner});
  };
  // pageBar and hiddenBar belong to the main window only by way of its child `page`.
  Hwnd bar = owned(main, true), pageBar = owned(page, true), hiddenBar = owned(page, false);
  std::vector<std::pair<Hwnd, bool>> told;
  setMinimiseHook([&](Hwnd w, bool minimised) { told.emplace_back(w, minimised); });
  showWindow(main, SW_MINIMIZE);
  EXPECT_TRUE(isMinimised(main));
  for (Hwnd w : {main, bar, pageBar, hiddenBar}) EXPECT_FALSE(isWindowVisible(w));
  std::thread([] { display::requestFront(); }).join();
  pumpPending();
  EXPECT_FALSE(isMinimised(main));
  for (Hwnd w : {main, bar, pageBar}) EXPECT_TRUE(isWindowVisible(w));
  EXPECT_FALSE(isWindowVisible(hiddenBar));
  // The hook hears once of each change, and only for the main window, not for the windows that go
  // along with it.
  EXPECT_EQ(told, (std::vector<std::pair<Hwnd, bool>>{{main, true}, {main, false}}));
  // The hook refers to the local `told`, so it must be removed before the test returns.
  setMinimiseHook(nullptr);
}

TEST_F(Display, KindFromTheEnvironment) {
  struct Case {
    const char* driver;
    const char* headless;
    const char* x11;
    const char* wayland;
    display::Kind kind;
  };
  const Case cases[] = {
      {nullptr, nullptr, ":0", nullptr, display::Kind::Sdl},
      {nullptr, nullptr, nullptr, "wayland-0", display::Kind::Sdl},
      {"dummy", nullptr, ":0", nullptr, display::Kind::Headless},
      {nullptr, "1", ":0", nullptr, display::Kind::Headless},
      {nullptr, nullptr, nullptr, nullptr, display::Kind::Headless},
      {nullptr, nullptr, "", "", display::Kind::Headless},
  };
  const char* names[] = {"SDL_VIDEODRIVER", "LEXORA_HEADLESS", "DISPLAY", "WAYLAND_DISPLAY"};
  // An optional keeps a variable that was not set apart from one set to an empty value, so each
  // can be put back as it was.
  std::vector<std::optional<std::string>> saved;
  for (const char* n : names) saved.push_back(getenv(n) ? std::optional<std::string>(getenv(n)) : std::nullopt);
  for (const Case& c : cases) {
    // Must follow the order of `names`, since the two arrays are walked by the same index; a null
    // value unsets the variable.
    const char* values[] = {c.driver, c.headless, c.x11, c.wayland};
    for (int i = 0; i < 4; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    // An EXPECT and not an ASSERT: a failing case must not leave the test before the environment,
    // which the whole process shares, is restored.
    EXPECT_EQ(display::chooseKind(), c.kind);
  }
  for (int i = 0; i < 4; ++i) saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}

}  // namespace
