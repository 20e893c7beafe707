// The window module's own state, shared by its source files (window.cpp,
// window_loop.cpp, window_paint.cpp). Nothing outside the module includes it.
//
// Everything here belongs to the window thread, except `Shared`, which is
// guarded by its mutex because postMessage and setWindowText come from any
// thread.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/window.h"

namespace platform::win {

struct Window {
  Hwnd handle = kNoWindow;
  std::string className;
  WndProc proc = nullptr;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  Rect rect;                   // parent coordinates (screen for top-level)
  Hwnd parent = kNoWindow;     // WS_CHILD windows only
  Hwnd owner = kNoWindow;      // top-level windows only
  int id = 0;
  std::intptr_t userData = 0;
  std::u16string text;
  std::vector<Hwnd> children;  // topmost first
  Rect invalid;                // client coordinates, empty when valid
  bool eraseNeeded = false;
  bool destroying = false;
  bool inPaintPass = false;    // paintClip below is the one to use
  Rect paintClip;              // screen coordinates
  bool minimised = false;      // top-level: hidden by SW_MINIMIZE, not yet shown again
  bool hiddenWithOwner = false;  // top-level: hidden because its owner was minimised
  bool shaped = false;         // `shape` (window coordinates) limits it and its children
  gdi::Region shape;
};

// One waiting entry of the queue.
struct Entry {
  enum class Kind { Posted, SetText, Pen, Key, Text, Call } kind = Kind::Posted;
  Hwnd hwnd = kNoWindow;
  std::uint32_t msg = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  std::u16string text;    // SetText, Text
  std::size_t next = 0;   // Text: the next unit to hand out
  PenAction pen = PenAction::Down;
  Point point;
  unsigned vk = 0;
  bool down = false;
  char16_t typed = 0;
  std::function<void()> call;
  std::shared_ptr<MessagePayload> payload;  // Posted: what wParam names
};

// What other threads may touch, under `mutex`.
struct Shared {
  std::mutex mutex;
  std::deque<Entry> queue;  // at most kQueueLimit entries
  std::unordered_set<std::uint32_t> live;
};

struct Timer {
  Hwnd hwnd = kNoWindow;
  std::uintptr_t id = 0;
  unsigned period = 0;
  std::uint64_t due = 0;
  bool oneShot = false;
  std::uint64_t seq = 0;
};

struct Source {
  int id = 0;
  EventSource source;
  std::uint64_t next = 0;  // last answer of poll
};

// The pen as the platform tracks it between press and release.
struct PenState {
  bool down = false;
  Hwnd capture = kNoWindow;
  Point origin;             // screen point of the press
  std::uint64_t holdDue = 0;
  bool holdPossible = false;
  bool claimed = false;     // waitForHold watches this press: no WM_PENHOLD
};

struct State {
  std::unordered_map<std::uint32_t, std::unique_ptr<Window>> windows;
  std::vector<Hwnd> topLevels;  // topmost first
  std::map<std::string, WindowClass, std::less<>> classes;
  std::uint32_t nextHandle = 1;
  Hwnd focus = kNoWindow;
  Hwnd active = kNoWindow;

  std::vector<Timer> timers;
  std::uint64_t timerSeq = 0;
  bool quit = false;
  int exitCode = 0;

  PenState pen;
  bool ctrl = false, shift = false, alt = false;
  PenFilter penFilter;

  std::vector<Source> sources;
  int nextSourceId = 1;

  gdi::Surface* screen = nullptr;
  Rect desktop{0, 0, 480, 640};
  Rect desktopInvalid;  // screen area that no window may cover: repaint it
  bool repaintRequested = false;
  std::function<void()> paintHook;
  std::function<void(Hwnd, bool)> minimiseHook;
  std::function<void(gdi::Dc&, const Rect&)> desktopPainter;
};

State& state();
Shared& shared();

// True on the window thread (binding the calling thread when none is bound
// yet). Another thread fails the development check (platform/check.h).
bool onWindowThread();
// True on the window thread, without ever binding (for calls any thread may make).
bool isWindowThread();
// The window record, or null (also null off the window thread).
Window* find(Hwnd h);
inline std::uint32_t raw(Hwnd h) { return static_cast<std::uint32_t>(h); }

// Geometry helpers.
Rect screenRect(const Window& w);
// The part of the window that can show: its screen rectangle cut by every
// ancestor's, and by the screen for top-level windows.
Rect visibleScreenRect(const Window& w);
// Limits `dc` (painting `w`) to the shape of w or of its nearest shaped
// ancestor.
void clipToShape(const Window& w, gdi::Dc& dc);
bool effectivelyVisible(const Window& w);
Rect unite(const Rect& a, const Rect& b);

// Invalidates every window (and the desktop) under a screen rectangle.
void invalidateScreen(const Rect& area);
// Whether anything waits to be painted, and the paint pass itself.
bool paintPending();
void paintAll();

// Loop internals the other files call.
void forgetTimers(Hwnd h);
void forgetPen(Hwnd h);
void resetLoop();
void resetPaint();
void pushEntry(Entry e, bool front = false);

}  // namespace platform::win
