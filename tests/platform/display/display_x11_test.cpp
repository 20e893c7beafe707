// The SDL display in a real X window, on a private Xvfb server started by
// the test: the window shows the screen surface pixel for pixel (each pixel
// doubled on the 2x window), read back from the X server, and showing it
// loads no OpenGL library into the process.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/display.h"
#include "platform/window.h"

// After every other header: Xlib's macros (None, Bool, Status) would
// clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace platform;

namespace {

// Bands of colour and a line of text: many distinct colours, hard edges.
LResult patternProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg != WM_PAINT) return defWindowProc(h, msg, w, l);
  PaintScope paint(h);
  gdi::Dc& dc = paint.dc();
  Rect r = getClientRect(h);
  for (int i = 0; i < 8; ++i) {
    auto c = static_cast<std::uint8_t>(i * 32 + 7);
    dc.fillRect({r.left, r.top + i * 20, r.right, r.top + i * 20 + 20}, gdi::rgb(c, static_cast<std::uint8_t>(255 - c), 90));
  }
  dc.setTextColor(gdi::rgb(10, 20, 30));
  dc.setBkMode(gdi::BkMode::Transparent);
  Rect text{r.left + 4, r.top + 170, r.right, r.top + 200};
  dc.drawText(u"Lexora 词典 pixels", text, gdi::DT_LEFT | gdi::DT_SINGLELINE);
  return 0;
}

// The mapped top-level window with this title, or 0.
Window findWindow(Display* d, const char* title) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (std::string(name) == title) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

class X11Display : public ::testing::TestWithParam<int> {
protected:
  // Xvfb picks a free display itself (-displayfd) and names it on a pipe,
  // so that tests running side by side never share one.
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    server_ = ::fork();
    if (server_ == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd named{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&named, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) GTEST_SKIP() << "Xvfb did not start";
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    resetWindowSystem();
    useVirtualClock(true);
  }
  void TearDown() override {
    display::close();
    resetWindowSystem();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
    }
  }
  std::string display_;
  pid_t server_ = -1;
};

TEST_P(X11Display, WindowShowsTheScreenPixelForPixelWithoutOpenGl) {
  const int scale = GetParam();
  ASSERT_TRUE(display::open({240, 320, 96, display::Kind::Sdl, scale}));
  ASSERT_EQ(display::kind(), display::Kind::Sdl);
  ASSERT_TRUE(registerClass({"pattern", patternProc, 0, 0xFFFFFF}));
  CreateArgs a;
  a.className = "pattern";
  a.style = WS_VISIBLE;
  a.rect = desktopArea();
  createWindow(a);
  pumpFor(0);

  Display* x = XOpenDisplay(display_.c_str());
  ASSERT_NE(x, nullptr);
  Window w = findWindow(x, "Lexora handset");
  ASSERT_NE(w, 0u);
  const gdi::Surface& screen = *display::screen();
  XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(screen.width() * scale),
                            static_cast<unsigned>(screen.height() * scale), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int differing = 0;
  for (int y = 0; y < screen.height() * scale; ++y)
    for (int px = 0; px < screen.width() * scale; ++px) {
      unsigned long p = XGetPixel(image, px, y);
      gdi::Color c = screen.pixel(px / scale, y / scale);
      bool same = ((p >> 16) & 0xFF) == c.r && ((p >> 8) & 0xFF) == c.g && (p & 0xFF) == c.b;
      differing += same ? 0 : 1;
    }
  XDestroyImage(image);
  XCloseDisplay(x);
  EXPECT_EQ(differing, 0) << "pixels of the window that differ from the screen";

  std::ifstream maps("/proc/self/maps");
  std::string line, graphicsLibraries;
  while (std::getline(maps, line)) {
    for (const char* gl : {"libGL", "libEGL", "_dri.so", "libLLVM"})
      if (line.find(gl) != std::string::npos && graphicsLibraries.find(line.substr(line.rfind(' ') + 1)) == std::string::npos)
        graphicsLibraries += line.substr(line.rfind(' ') + 1) + "\n";
  }
  EXPECT_EQ(graphicsLibraries, "") << "OpenGL libraries loaded to show the window";
}

INSTANTIATE_TEST_SUITE_P(Scales, X11Display, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

}  // namespace
