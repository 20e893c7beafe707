// Starts a program on the X display named by DISPLAY and tells how long it
// took until its first window was on the screen and painted, and how much
// memory the program held then. window_startup.sh runs it for the handset
// window and for its peers.
//
//   x_first_frame [--settle MS] [--timeout MS] [--capture FILE] -- PROGRAM [ARGS...]
//
// "On the screen and painted": a top-level window was mapped and its pixels,
// read back from the X server along three rows and a column, hold at least
// eight distinct colours (a window that shows nothing yet is one flat
// colour). Prints one line:
//   first_frame_ms=F rss_kib=R rss_settled_kib=S window=0xID
// with R read at the first frame and S after MS more milliseconds (default
// 1000). --capture writes the window's pixels as a binary PPM then. The
// program is ended with SIGTERM (SIGKILL after five seconds).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

long residentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The window's pixels when it is viewable; empty otherwise.
XImage* grab(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width <= 0 || a.height <= 0) return nullptr;
  return XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
}

// Looks at three rows and one column of the window only: reading the whole
// window from the server every millisecond would load the machine that the
// program under test is starting on.
bool painted(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width <= 0 || a.height <= 0) return false;
  std::set<unsigned long> colours;
  auto sample = [&](int x, int y, unsigned width, unsigned height) {
    XImage* image = XGetImage(d, w, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return;
    for (int j = 0; j < image->height; ++j)
      for (int i = 0; i < image->width; ++i) colours.insert(XGetPixel(image, i, j));
    XDestroyImage(image);
  };
  const auto width = static_cast<unsigned>(a.width), height = static_cast<unsigned>(a.height);
  for (int quarter = 1; quarter <= 3; ++quarter) sample(0, a.height * quarter / 4, width, 1);
  sample(a.width / 2, 0, 1, height);
  return colours.size() >= 8;
}

bool capture(Display* d, Window w, const char* path) {
  XImage* image = grab(d, w);
  if (!image) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (f) {
    std::fprintf(f, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) {
        unsigned long p = XGetPixel(image, x, y);
        unsigned char rgb[3] = {static_cast<unsigned char>((p & image->red_mask) >> 16),
                                static_cast<unsigned char>((p & image->green_mask) >> 8),
                                static_cast<unsigned char>(p & image->blue_mask)};
        std::fwrite(rgb, 1, 3, f);
      }
    std::fclose(f);
  }
  XDestroyImage(image);
  return f != nullptr;
}

void stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int settleMs = 1000, timeoutMs = 30000;
  const char* capturePath = nullptr;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (i + 1 >= argc) break;
    if (std::strcmp(argv[i], "--settle") == 0) settleMs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--timeout") == 0) timeoutMs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--capture") == 0) capturePath = argv[++i];
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "usage: x_first_frame [--settle MS] [--timeout MS] [--capture FILE] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "x_first_frame: no X display\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);

  const auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp(argv[i + 1], argv + i + 1);
    _exit(127);
  }
  std::vector<Window> mapped;
  Window shown = 0;
  const auto deadline = start + std::chrono::milliseconds(timeoutMs);
  while (!shown && Clock::now() < deadline) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && !e.xmap.override_redirect) mapped.push_back(e.xmap.window);
    }
    for (Window w : mapped)
      if (painted(d, w)) shown = w;
    if (shown) break;
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "x_first_frame: the program ended before it showed a window\n");
      return 1;
    }
    // Wait for the next X event, or 1 ms to look at the pixels again.
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(d), &fds);
    timeval tv{0, 1000};
    ::select(ConnectionNumber(d) + 1, &fds, nullptr, nullptr, &tv);
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!shown) {
    std::fprintf(stderr, "x_first_frame: no painted window within %d ms\n", timeoutMs);
    stop(pid);
    return 1;
  }
  long rss = residentKib(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  long settled = residentKib(pid);
  if (capturePath && !capture(d, shown, capturePath)) std::fprintf(stderr, "x_first_frame: no capture\n");
  std::printf("first_frame_ms=%.1f rss_kib=%ld rss_settled_kib=%ld window=0x%lx\n", ms, rss, settled, shown);
  stop(pid);
  XCloseDisplay(d);
  return 0;
}
