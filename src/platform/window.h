// The handset's window model: window classes and procedures, child windows,
// subclassing, posted and sent messages with fixed numbers, timers, focus,
// z-order and painting, on one window thread.
//
// Only postMessage (and setWindowText, which is marshalled) may be called
// from another thread. A message posted to a window that no longer exists is
// dropped.
//
// Coordinates: a top-level window's rectangle is in screen pixels, a child's
// in its parent's client coordinates. Windows have no frame or caption here,
// so the client area is the whole window.
//
// Time: the platform clock counts milliseconds. In real mode it follows the
// monotonic system clock and the message loop sleeps until something is due.
// With the virtual clock (tests) time stands still until pumpFor() advances
// it, or until an idle message loop jumps it to the next due timer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi.h"
#include "platform/geometry.h"

namespace platform {

// A window handle. Handles are never reused within a run, so a stale handle
// simply names no window.
enum class Hwnd : std::uint32_t {};
inline constexpr Hwnd kNoWindow{0};

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using WndProc = LResult (*)(Hwnd, std::uint32_t msg, WParam, LParam);

// Message numbers, as on the handset.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_GETTEXT = 0x000D;
inline constexpr std::uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_SETTINGCHANGE = 0x001A;
inline constexpr std::uint32_t WM_SETFONT = 0x0030;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
inline constexpr std::uint32_t WM_CTLCOLORSTATIC = 0x0138;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
// The platform's tap-and-hold notice: sent to the window that holds the pen
// when the pen has stayed down, without moving, for kHoldMs. lParam is the
// pen position in client coordinates (packed like WM_LBUTTONDOWN's).
inline constexpr std::uint32_t WM_PENHOLD = 0x0390;
inline constexpr std::uint32_t WM_USER = 0x0400;

// Packing helpers for the handset's 16-bit halves.
inline constexpr WParam makeWParam(unsigned low, unsigned high) {
  return static_cast<WParam>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
inline constexpr unsigned loWord(std::uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
inline constexpr unsigned hiWord(std::uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
// A point in a mouse message's lParam: x in the low, y in the high half,
// each a signed 16-bit value.
inline constexpr LParam makePointLParam(int x, int y) {
  return static_cast<LParam>((static_cast<std::uint32_t>(x) & 0xFFFF) | ((static_cast<std::uint32_t>(y) & 0xFFFF) << 16));
}
inline constexpr Point pointFromLParam(LParam l) {
  return {static_cast<std::int16_t>(l & 0xFFFF), static_cast<std::int16_t>((l >> 16) & 0xFFFF)};
}

// Mouse-message wParam: the pen is down.
inline constexpr WParam MK_LBUTTON = 0x0001;

// WM_ACTIVATE's wParam (low word).
inline constexpr unsigned WA_INACTIVE = 0;
inline constexpr unsigned WA_ACTIVE = 1;
inline constexpr unsigned WA_CLICKACTIVE = 2;

// WM_SIZE's wParam.
inline constexpr unsigned SIZE_RESTORED = 0;

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CHILD = 0x40000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000u;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
inline constexpr std::uint32_t WS_BORDER = 0x00800000u;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000u;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000u;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000u;

// Extended styles. A no-activate window (bars, notices) never becomes the
// active window, so showing it leaves activation where it was.
inline constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000u;

// Class styles.
inline constexpr std::uint32_t CS_VREDRAW = 0x0001;
inline constexpr std::uint32_t CS_HREDRAW = 0x0002;

// Virtual-key codes, as on the handset.
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;  // Alt
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_PRIOR = 0x21;
inline constexpr unsigned VK_NEXT = 0x22;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_F1 = 0x70;  // left soft key
inline constexpr unsigned VK_F2 = 0x71;  // right soft key
// Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').

// How long the pen must stay down without moving to count as a hold, and
// how far (pixels, either direction) it may wander and still be "not moving".
inline constexpr int kHoldMs = 500;
inline constexpr int kHoldSlop = 4;

class MessagePayload;  // platform/message_payload.h

// A message as the loop takes it from the queue.
struct Msg {
  Hwnd hwnd = kNoWindow;
  std::uint32_t message = WM_NULL;
  WParam wParam = 0;
  LParam lParam = 0;
  std::uint64_t time = 0;  // platform clock, ms
  // For WM_KEYDOWN: the character translateMessage turns this key into (0 for none).
  char16_t translatedChar = 0;
  // The value a postMessageWith message carries (wParam names it); it lives
  // as long as the message does.
  std::shared_ptr<MessagePayload> payload;
};

// What WM_CREATE's lParam points to.
struct CreateStruct {
  void* createParam = nullptr;
  Hwnd parent = kNoWindow;
  int id = 0;
  Rect rect;
  std::uint32_t style = 0;
  std::string_view className;
  std::u16string_view text;
};

// A window class. `background` is what defWindowProc's WM_ERASEBKGND fills
// with (nothing when empty). Names compare exactly.
struct WindowClass {
  std::string name;
  WndProc proc = nullptr;
  std::uint32_t style = 0;
  std::optional<std::uint32_t> background;  // 0xRRGGBB
};

// Use as any rectangle field of a top-level window to get the platform's
// default place and size: the desktop area below the task bar.
inline constexpr int kUseDefault = INT32_MIN;

struct CreateArgs {
  std::string className;
  std::u16string text;
  std::uint32_t style = 0;
  Rect rect{kUseDefault, kUseDefault, kUseDefault, kUseDefault};
  Hwnd parent = kNoWindow;  // the parent of a WS_CHILD window, else the owner
  int id = 0;               // control id of a child window
  void* createParam = nullptr;
  std::uint32_t exStyle = 0;  // WS_EX_ flags
};

// ---- Classes, creation and procedures -----------------------------------

// False when the name is taken, empty, or the procedure is missing.
bool registerClass(const WindowClass& cls);
bool isClassRegistered(std::string_view name);

// Creates a window: WM_CREATE is sent (a return of -1 refuses creation and
// destroys the window again), then WM_SIZE and WM_MOVE, and a visible
// top-level window becomes the active window. kNoWindow on failure (unknown
// class, a child without a live parent, or WM_CREATE refusing).
Hwnd createWindow(const CreateArgs& args);

// Destroys a window, the windows it owns and its children: WM_DESTROY goes to
// the window first and then to its children (which still exist while their
// parent handles it), WM_NCDESTROY to the children first and the window
// last, then the handles die. Timers die with their window.
bool destroyWindow(Hwnd window);

// Replaces the window's procedure (subclassing); returns the previous one.
WndProc setWindowProc(Hwnd window, WndProc proc);
WndProc getWindowProc(Hwnd window);
// Calls a (previous) procedure, as subclassing procedures do for what they
// do not handle themselves.
LResult callWindowProc(WndProc proc, Hwnd window, std::uint32_t msg, WParam wParam, LParam lParam);
// The platform's default behaviour for every message.
LResult defWindowProc(Hwnd window, std::uint32_t msg, WParam wParam, LParam lParam);

// A value of the program's own per window (0 at creation); returns the previous.
std::intptr_t setUserData(Hwnd window, std::intptr_t value);
std::intptr_t getUserData(Hwnd window);

std::uint32_t getStyle(Hwnd window);
std::uint32_t getExStyle(Hwnd window);
void setStyle(Hwnd window, std::uint32_t style);  // WS_VISIBLE/WS_DISABLED follow show/enable
std::string getClassName(Hwnd window);

// ---- Messages --------------------------------------------------------------

// Post a message to a window's queue. Safe from any thread; returns false
// when the window does not exist (the message is dropped) or the queue is
// full (kQueueLimit messages waiting).
bool postMessage(Hwnd window, std::uint32_t msg, WParam wParam, LParam lParam);
inline constexpr std::size_t kQueueLimit = 10000;

// Call the window's procedure at once (window thread only). Returns 0 for a
// window that does not exist, and does nothing when called from another thread.
LResult sendMessage(Hwnd window, std::uint32_t msg, WParam wParam, LParam lParam);

// Ends the message loop with the given exit code.
void postQuitMessage(int exitCode);

bool isWindow(Hwnd window);

// Waits for the next message and fills `msg`. Returns false when the quit
// message arrives (msg.wParam holds the exit code); the quit request is then
// consumed, so a nested loop that ends on it must post it again.
bool getMessage(Msg& msg);
// Takes the next message if one is ready now, without waiting.
bool peekMessage(Msg& msg);
// Queues the WM_CHAR that a WM_KEYDOWN types (msg.translatedChar), ahead
// of everything else waiting.
void translateMessage(const Msg& msg);
LResult dispatchMessage(const Msg& msg);
// True after postQuitMessage until getMessage has returned false for it.
bool quitPending();
int quitExitCode();

// getMessage / translate / dispatch until quit; returns the exit code.
// `filter`, when given, sees each message first and returns true when it
// has handled it (the accelerator translation goes here).
int runMessageLoop(const std::function<bool(const Msg&)>& filter = {});

// ---- Time and timers ---------------------------------------------------------

// Switches between the virtual clock (tests) and real time. Switching sets
// the virtual clock to 0.
void useVirtualClock(bool on);
bool virtualClock();
std::uint64_t nowMs();

// A periodic timer: WM_TIMER (wParam = id) every `ms` (at least 1) to the
// window; setting an existing id restarts it. Returns false for a window that
// does not exist.
bool setTimer(Hwnd window, std::uintptr_t id, unsigned ms);
// As setTimer, but it fires once and is then gone.
bool setOneShotTimer(Hwnd window, std::uintptr_t id, unsigned ms);
bool killTimer(Hwnd window, std::uintptr_t id);

// Runs, in time order, every posted message, input event and timer that is
// due within the next `ms`, painting whenever the queue runs dry, and leaves
// the clock `ms` later. With the virtual clock nothing sleeps. Returns false
// when the quit message came (it stays pending).
bool pumpFor(unsigned ms);
// Runs what is due now: posted messages, input, due timers, then painting.
bool pumpPending();

// ---- Geometry, visibility and state ------------------------------------------

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// Shows or hides (WM_SHOWWINDOW, then a repaint of the uncovered area). Returns
// whether the window was visible before. SW_MINIMIZE hides a top-level window
// (the handset's "minimise" sends the program to the background) together
// with the visible windows it owns (its soft-key bars, a popup); showing it
// again (any show command) brings back exactly those. SW_RESTORE shows and
// activates, as SW_SHOW does.
bool showWindow(Hwnd window, int command);
bool isMinimised(Hwnd window);
// Told whenever a top-level window is minimised (true) or shown again after
// it was (false): the display iconifies its desktop window with the main
// window.
void setMinimiseHook(std::function<void(Hwnd window, bool minimised)> hook);
// The window and every ancestor are visible.
bool isWindowVisible(Hwnd window);

// Moves and sizes (parent coordinates); WM_MOVE / WM_SIZE are sent when the
// place / size changed. `repaint` invalidates old and new places.
bool moveWindow(Hwnd window, const Rect& rect, bool repaint = true);

// Enables or disables (WM_ENABLE). Returns whether it was disabled before.
bool enableWindow(Hwnd window, bool enable);
bool isWindowEnabled(Hwnd window);

// Rectangles: the window in screen coordinates, its client area (0, 0, w, h),
// and its rectangle in its parent's coordinates.
Rect getWindowRect(Hwnd window);
Rect getClientRect(Hwnd window);
Rect getParentRect(Hwnd window);
Point clientToScreen(Hwnd window, Point p);
Point screenToClient(Hwnd window, Point p);

// ---- Family --------------------------------------------------------------------

Hwnd getParent(Hwnd window);       // kNoWindow for a top-level window
Hwnd getOwner(Hwnd window);        // the owner of a top-level window
Hwnd getTopLevel(Hwnd window);     // the top-level window it belongs to
// Children, topmost first.
std::vector<Hwnd> getChildren(Hwnd window);
// Top-level windows, topmost first.
std::vector<Hwnd> getTopLevelWindows();
int getDlgCtrlId(Hwnd window);
// The first child of `parent` (direct children only) with that control id.
Hwnd getDlgItem(Hwnd parent, int id);
// Gives a window a shape (a region in window coordinates; an empty one
// removes it): neither it nor its children paint outside it, and the pen
// passes through what lies outside to the windows below.
bool setWindowRegion(Hwnd window, const gdi::Region& region);
// A top-level window with that class (and title, when given).
Hwnd findWindow(std::string_view className, std::optional<std::u16string_view> title = {});
// The deepest visible window under a screen point (kNoWindow for none).
Hwnd windowFromPoint(Point screen);

// ---- Z-order, focus, activation ----------------------------------------------

inline constexpr Hwnd kHwndTop{0xFFFFFFF0u};
inline constexpr Hwnd kHwndBottom{0xFFFFFFF1u};
// Places the window among its siblings: at the top, at the bottom, or just
// below `insertAfter`.
bool setWindowZOrder(Hwnd window, Hwnd insertAfter);
inline bool bringWindowToTop(Hwnd w) { return setWindowZOrder(w, kHwndTop); }

// Gives the keyboard focus: WM_KILLFOCUS (wParam = new) to the old focus,
// WM_SETFOCUS (wParam = old) to the new one. Returns the previous focus.
Hwnd setFocus(Hwnd window);
Hwnd getFocus();

// Makes a top-level window the active one and brings it to the top
// (WM_ACTIVATE WA_INACTIVE to the old one, WA_ACTIVE to the new one).
bool setActiveWindow(Hwnd window);
Hwnd getActiveWindow();
// The first top-level window still alive that the program created: the one
// a closing request (SIGTERM, SIGINT) goes to.
Hwnd getMainWindow();

// ---- Text ---------------------------------------------------------------------

// Sets the text through WM_SETTEXT (lParam = const char16_t*, zero-terminated).
// From another thread the call is queued and done on the window thread.
bool setWindowText(Hwnd window, std::u16string_view text);
// Reads it through WM_GETTEXTLENGTH and WM_GETTEXT (wParam = capacity in
// units including the terminator, lParam = char16_t* buffer).
std::u16string getWindowText(Hwnd window);

// ---- Painting -----------------------------------------------------------------

// Adds a rectangle (client coordinates; the whole client area when null) to
// what must be painted. `erase` asks for WM_ERASEBKGND before WM_PAINT.
bool invalidateRect(Hwnd window, const Rect* rect, bool erase = true);
bool validateRect(Hwnd window);
// Paints everything that is waiting to be painted now.
void updateWindow(Hwnd window);
// The invalid rectangle (client coordinates), empty when nothing waits.
Rect getUpdateRect(Hwnd window);

// Inside WM_PAINT: a device context clipped to what must be painted (the
// invalid rectangle cut by the window's visible part). Constructing it sends
// WM_ERASEBKGND (wParam = &dc) when an erase was asked; the window counts
// as painted from then on.
class PaintScope {
public:
  explicit PaintScope(Hwnd window);
  gdi::Dc& dc() { return dc_; }
  // The painted rectangle in client coordinates.
  Rect paintRect() const { return paintRect_; }
  bool erased() const { return erased_; }

private:
  Rect paintRect_;
  bool erased_ = false;
  gdi::Dc dc_;  // declared last: built from the members above
};

// A device context for painting outside WM_PAINT: the window's visible part.
gdi::Dc getWindowDc(Hwnd window);

// ---- Accelerators ---------------------------------------------------------------

inline constexpr std::uint8_t FVIRTKEY = 0x01;
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;

struct Accelerator {
  std::uint8_t flags = FVIRTKEY;  // FVIRTKEY plus the modifiers that must be held
  std::uint16_t key = 0;          // virtual-key code
  std::uint16_t command = 0;
};

// When `msg` is a WM_KEYDOWN that matches an entry (same key, exactly the
// entry's Ctrl/Shift/Alt held), sends WM_COMMAND (command, 1) to `target`
// and returns true.
bool translateAccelerator(Hwnd target, std::span<const Accelerator> table, const Msg& msg);

// Whether a key is held now (the platform tracks Ctrl, Shift and Alt).
bool isKeyDown(unsigned vk);

// ---- Input (the display and automation feed these) -------------------------------

enum class PenAction { Down, Move, Up };
// Queues a pen event at a screen point. While the pen is down every event
// goes to the window that took the press (implicit capture).
void queuePen(PenAction action, Point screen);
// Queues a key press or release. `typed` is the character the key types
// (translateMessage makes it a WM_CHAR), 0 for none.
void queueKey(unsigned vk, bool down, char16_t typed = 0);
// Queues characters: one WM_CHAR per UTF-16 unit to the focused window.
void queueText(std::u16string_view text);
Hwnd getCapture();
// Tap-and-hold recognition for a window handling WM_LBUTTONDOWN: runs the
// loop until the press has stayed put for kHoldMs (true; no WM_PENHOLD then
// follows) or the pen comes up or moves away (false; that release or move
// stays queued, so the window gets it after its WM_LBUTTONDOWN as usual).
// Pen jitter within kHoldSlop is swallowed while it waits.
bool waitForHold(Hwnd window);
// Queues a call to run on the window thread in turn with the queued
// messages (never inside the caller).
void queueCall(std::function<void()> call);

// Makes SIGTERM and SIGINT close the main window (WM_CLOSE to getMainWindow(),
// or the quit message with code 0 when there is none), from the loop.
void installCloseSignals();

// A screen-level pen filter (the display's bars): sees pen events first and
// returns true when it consumed them.
using PenFilter = std::function<bool(PenAction, Point screen)>;
void setPenFilter(PenFilter filter);

// ---- Platform plumbing (display, automation, tests) -------------------------------

// The surface that windows paint on (the display's screen); null for none.
void setScreenSurface(gdi::Surface* surface);
gdi::Surface* screenSurface();
// The desktop area: where default top-level windows go (screen coordinates).
void setDesktopArea(const Rect& area);
Rect desktopArea();
// Paints screen areas that no window covers (the platform's backdrop);
// without one they are filled with a plain grey.
void setDesktopPainter(std::function<void(gdi::Dc& dc, const Rect& area)> painter);
// Invalidates every window, and the backdrop, under a screen rectangle.
void invalidateScreenArea(const Rect& screenArea);
// Called after each paint pass.
void setPaintHook(std::function<void()> afterPaint);
// Asks for a paint pass even when no window is invalid (the display's bars).
void requestRepaint();

// An extra event source the loop waits on (a socket): one of its
// descriptors ready or the source's deadline ends the wait. `poll` is called from the loop on every turn and
// returns the next time (platform clock) it needs a turn, or 0 for none.
// `idle` is true when the loop has nothing else to do (the queue is empty,
// no timer is due and everything is painted).
// A source that drives the clock (automation) makes an idle loop on the
// virtual clock wait for it instead of jumping ahead to the next timer: time
// then moves only up to the deadlines that source asks for.
struct WaitFd {
  int fd = -1;
  short events = 0;  // POLLIN, POLLOUT
};
struct EventSource {
  std::function<std::vector<WaitFd>()> fds;
  std::function<std::uint64_t(bool idle)> poll;
  bool drivesClock = false;
};
// Returns an id for removeEventSource.
int addEventSource(EventSource source);
void removeEventSource(int id);

// Wakes a waiting message loop (safe from any thread).
void wakeLoop();
// The read end of the loop's wake pipe: it becomes readable when a message
// is posted, input is queued or wakeLoop() is called, so a test or tool that
// drives the loop itself can poll it (POLLIN) and then call pumpPending(),
// which empties it.
int wakeFd();

// Destroys every window, forgets classes, timers, queued messages, event
// sources and hooks, clears the quit request and returns to real time.
// The calling thread becomes the window thread. For tests and shutdown.
void resetWindowSystem();

}  // namespace platform
