// The message queue, the clock and timers, input conversion (pen, keys,
// text), accelerators, extra event sources and the message loop itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/message_payload.h"
#include "platform/window.h"
#include "platform/window_state.h"

namespace platform {
namespace win {

namespace {

// ---- Wake pipe: any thread (and a signal handler) can end the loop's wait.
int gWakeRead = -1;
int gWakeWrite = -1;
volatile sig_atomic_t gCloseSignal = 0;

void openWakePipe() {
  static std::once_flag once;
  std::call_once(once, [] {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      gWakeRead = fds[0];
      gWakeWrite = fds[1];
    }
  });
}

void drainWakePipe() {
  char buf[64];
  while (gWakeRead >= 0 && read(gWakeRead, buf, sizeof buf) > 0) {
  }
}

// ---- Clock.
// Atomic because any thread may read the clock.
std::atomic<bool> gVirtual{false};
std::atomic<std::uint64_t> gVirtualNow{0};

std::uint64_t realNow() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

std::size_t gPenEntries = 0;  // pen events waiting in the queue (under the mutex)

}  // namespace

void pushEntry(Entry e, bool front) {
  openWakePipe();
  bool wake;
  {
    std::lock_guard lock(shared().mutex);
    auto& q = shared().queue;
    if (q.size() >= kQueueLimit) return;
    wake = q.empty();
    if (e.kind == Entry::Kind::Pen) ++gPenEntries;
    if (front) q.push_front(std::move(e));
    else q.push_back(std::move(e));
  }
  if (wake && gWakeWrite >= 0) {
    [[maybe_unused]] ssize_t n = write(gWakeWrite, "w", 1);
  }
}

void forgetTimers(Hwnd h) {
  auto& t = state().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [h](const Timer& x) { return x.hwnd == h; }), t.end());
}

void forgetPen(Hwnd h) {
  PenState& p = state().pen;
  if (p.capture == h) {
    p.capture = kNoWindow;
    p.holdPossible = false;
  }
}

void resetLoop() {
  State& s = state();
  s.timers.clear();
  s.quit = false;
  s.exitCode = 0;
  s.pen = {};
  s.ctrl = s.shift = s.alt = false;
  s.penFilter = nullptr;
  s.sources.clear();
  gVirtual = false;
  gVirtualNow = 0;
  std::lock_guard lock(shared().mutex);
  gPenEntries = 0;
}

}  // namespace win

using namespace win;

namespace {

// Takes the front entry off the queue (a text entry hands out one unit at a
// time and stays until it is used up).
bool popEntry(Entry& out) {
  std::lock_guard lock(shared().mutex);
  auto& q = shared().queue;
  if (q.empty()) return false;
  Entry& front = q.front();
  if (front.kind == Entry::Kind::Text) {
    if (front.next >= front.text.size()) {
      q.pop_front();
      return true;  // an empty text entry: nothing to hand out
    }
    out.kind = Entry::Kind::Text;
    out.text.assign(1, front.text[front.next++]);
    if (front.next >= front.text.size()) q.pop_front();
    return true;
  }
  if (front.kind == Entry::Kind::Pen) --gPenEntries;
  out = std::move(front);
  q.pop_front();
  return true;
}

bool queueEmpty() {
  std::lock_guard lock(shared().mutex);
  return shared().queue.empty();
}

bool penEventsWaiting() {
  std::lock_guard lock(shared().mutex);
  return gPenEntries != 0;
}

// Input that has no focused window goes to the active window.
Hwnd keyTarget() {
  State& s = state();
  if (isWindow(s.focus)) return s.focus;
  return isWindow(s.active) ? s.active : kNoWindow;
}

bool enabledChain(Hwnd h) {
  for (Window* w = find(h); w; w = find(w->parent))
    if (w->style & WS_DISABLED) return false;
  return true;
}

LParam clientPoint(Hwnd h, Point screen) {
  Point c = screenToClient(h, screen);
  return makePointLParam(c.x, c.y);
}

// Turns a pen event into a mouse message for the window that takes it:
// the window under the press, which then holds the pen until release.
bool convertPen(const Entry& e, Msg& msg) {
  State& s = state();
  if (s.penFilter && s.penFilter(e.pen, e.point)) return false;
  PenState& p = s.pen;
  switch (e.pen) {
    case PenAction::Down: {
      Hwnd target = windowFromPoint(e.point);
      p = {};
      if (target == kNoWindow || !enabledChain(target)) return false;
      p.down = true;
      p.capture = target;
      p.origin = e.point;
      p.holdDue = nowMs() + kHoldMs;
      p.holdPossible = true;
      msg = {target, WM_LBUTTONDOWN, MK_LBUTTON, clientPoint(target, e.point), nowMs(), 0};
      return true;
    }
    case PenAction::Move: {
      if (!p.down || !isWindow(p.capture)) return false;
      if (std::abs(e.point.x - p.origin.x) > kHoldSlop || std::abs(e.point.y - p.origin.y) > kHoldSlop)
        p.holdPossible = false;
      msg = {p.capture, WM_MOUSEMOVE, MK_LBUTTON, clientPoint(p.capture, e.point), nowMs(), 0};
      return true;
    }
    case PenAction::Up: {
      Hwnd target = p.capture;
      bool was = p.down;
      p = {};
      if (!was || !isWindow(target)) return false;
      msg = {target, WM_LBUTTONUP, 0, clientPoint(target, e.point), nowMs(), 0};
      return true;
    }
  }
  return false;
}

bool convertKey(const Entry& e, Msg& msg) {
  State& s = state();
  if (e.vk == VK_CONTROL) s.ctrl = e.down;
  if (e.vk == VK_SHIFT) s.shift = e.down;
  if (e.vk == VK_MENU) s.alt = e.down;
  Hwnd target = keyTarget();
  if (target == kNoWindow) return false;
  LParam l = e.down ? 1 : static_cast<LParam>(0xC0000001u);
  msg = {target, e.down ? WM_KEYDOWN : WM_KEYUP, e.vk, l, nowMs(), e.down ? e.typed : char16_t{0}};
  return true;
}

// Turns a queue entry into a message; false when it yields none (dropped,
// or handled on the spot like marshalled text and queued calls).
bool convertEntry(Entry& e, Msg& msg) {
  switch (e.kind) {
    case Entry::Kind::Posted:
      if (!isWindow(e.hwnd)) return false;  // its payload goes with the entry
      msg = {e.hwnd, e.msg, e.wParam, e.lParam, nowMs(), 0, std::move(e.payload)};
      return true;
    case Entry::Kind::SetText:
      setWindowText(e.hwnd, e.text);
      return false;
    case Entry::Kind::Call:
      if (e.call) e.call();
      return false;
    case Entry::Kind::Pen:
      return convertPen(e, msg);
    case Entry::Kind::Key:
      return convertKey(e, msg);
    case Entry::Kind::Text: {
      Hwnd target = keyTarget();
      if (target == kNoWindow || e.text.empty()) return false;
      msg = {target, WM_CHAR, e.text[0], 1, nowMs(), 0};
      return true;
    }
  }
  return false;
}

// A press that stayed put for kHoldMs becomes WM_PENHOLD, unless its
// release (or a move) is already waiting in the queue.
bool takeHold(Msg& msg) {
  PenState& p = state().pen;
  if (!p.down || !p.holdPossible || p.claimed || nowMs() < p.holdDue || !isWindow(p.capture)) return false;
  if (penEventsWaiting()) return false;
  p.holdPossible = false;
  msg = {p.capture, WM_PENHOLD, MK_LBUTTON, clientPoint(p.capture, p.origin), nowMs(), 0};
  return true;
}

// The earliest due timer, fired: a one-shot timer goes, a periodic one is
// due again one period after it was due (never in the past).
bool takeTimer(Msg& msg) {
  auto& timers = state().timers;
  std::uint64_t now = nowMs();
  auto best = timers.end();
  for (auto it = timers.begin(); it != timers.end(); ++it)
    if (it->due <= now && (best == timers.end() || it->due < best->due ||
                           (it->due == best->due && it->seq < best->seq)))
      best = it;
  if (best == timers.end()) return false;
  msg = {best->hwnd, WM_TIMER, best->id, 0, now, 0};
  if (best->oneShot) {
    timers.erase(best);
  } else {
    best->due += best->period;
    if (best->due <= now) best->due = now + best->period;
    best->seq = ++state().timerSeq;
  }
  return true;
}

// The next time something becomes due (timers, a possible hold, sources),
// or 0 when nothing is scheduled.
std::uint64_t nextDeadline() {
  State& s = state();
  std::uint64_t next = 0;
  auto consider = [&next](std::uint64_t t) {
    if (t && (!next || t < next)) next = t;
  };
  for (const Timer& t : s.timers) consider(t.due);
  if (s.pen.down && s.pen.holdPossible) consider(s.pen.holdDue);
  for (const Source& src : s.sources) consider(src.next);
  return next;
}

// How far an idle getMessage may wait. On the virtual clock with a source
// that drives the clock, time may only move up to that source's deadline
// (and stands still, waiting for input, when it has none).
std::uint64_t idleDeadline() {
  std::uint64_t next = nextDeadline();
  if (!gVirtual) return next;
  std::uint64_t driven = 0;
  bool anyDriver = false;
  for (const Source& src : state().sources) {
    if (!src.source.drivesClock) continue;
    anyDriver = true;
    if (src.next && (!driven || src.next < driven)) driven = src.next;
  }
  if (!anyDriver) return next;
  if (!driven) return 0;
  return next && next < driven ? next : driven;
}

// Calls every source's poll.
void pollSources(bool idle) {
  State& s = state();
  std::vector<int> ids;
  for (const Source& src : s.sources) ids.push_back(src.id);
  for (int id : ids) {
    auto it = std::find_if(s.sources.begin(), s.sources.end(), [id](const Source& x) { return x.id == id; });
    if (it == s.sources.end() || !it->source.poll) continue;
    auto poll = it->source.poll;  // the call may remove the source
    std::uint64_t next = poll(idle);
    it = std::find_if(s.sources.begin(), s.sources.end(), [id](const Source& x) { return x.id == id; });
    if (it != s.sources.end()) it->next = next;
  }
}

// Sleeps (real time) until `deadline` (0: no deadline) or until the wake
// pipe or a source's descriptor has something. With the virtual clock it
// jumps the clock to the deadline instead; without one it waits for input
// from other threads or sockets.
void waitUntil(std::uint64_t deadline) {
  openWakePipe();
  if (gVirtual && deadline) {
    if (deadline > gVirtualNow.load()) gVirtualNow.store(deadline);
    return;
  }
  std::vector<pollfd> fds;
  if (gWakeRead >= 0) fds.push_back({gWakeRead, POLLIN, 0});
  for (const Source& src : state().sources)
    if (src.source.fds)
      for (const WaitFd& w : src.source.fds()) fds.push_back({w.fd, w.events, 0});
  int timeout = -1;
  if (deadline) {
    std::uint64_t now = nowMs();
    timeout = deadline > now ? static_cast<int>(std::min<std::uint64_t>(deadline - now, 60000)) : 0;
  }
  if (!queueEmpty()) timeout = 0;
  poll(fds.data(), fds.size(), timeout);
  drainWakePipe();
}

enum class Next { Got, Quit, Empty };

void handleCloseSignal() {
  if (!gCloseSignal) return;
  gCloseSignal = 0;
  Hwnd main = getMainWindow();
  if (main != kNoWindow) postMessage(main, WM_CLOSE, 0, 0);
  else postQuitMessage(0);
}

// One look for the next message, in the loop's order of precedence: a hold
// that came due, the queue, quit, due timers, painting, then the event
// sources. Waits when asked and nothing is there.
Next nextMessage(Msg& msg, bool wait, bool consumeQuit) {
  if (!onWindowThread()) return Next::Empty;
  State& s = state();
  bool painted = false;
  bool polled = false;
  for (;;) {
    handleCloseSignal();
    if (takeHold(msg)) return Next::Got;
    Entry e;
    if (popEntry(e)) {
      if (convertEntry(e, msg)) return Next::Got;
      continue;
    }
    if (s.quit) {
      if (!consumeQuit) return Next::Quit;
      s.quit = false;
      msg = {kNoWindow, WM_QUIT, static_cast<WParam>(s.exitCode), 0, nowMs(), 0};
      return Next::Quit;
    }
    if (takeTimer(msg)) return Next::Got;
    if (!painted && paintPending()) {
      painted = true;
      paintAll();
      continue;
    }
    if (!polled) {
      polled = true;
      pollSources(true);
      if (!queueEmpty() || s.quit) continue;
    }
    if (!wait) return Next::Empty;
    waitUntil(idleDeadline());
    painted = false;
    polled = false;
  }
}

}  // namespace

// ---- Posting and the loop -----------------------------------------------------

// Queues a posted message for a live window; a refused entry (window gone,
// queue full) is destroyed here, payload and all.
static bool postEntry(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam,
                      std::shared_ptr<MessagePayload> payload) {
  if (h == kNoWindow) return false;
  openWakePipe();
  bool wake;
  {
    std::lock_guard lock(shared().mutex);
    if (!shared().live.count(raw(h))) return false;
    auto& q = shared().queue;
    if (q.size() >= kQueueLimit) return false;
    wake = q.empty();
    Entry e;
    e.hwnd = h;
    e.msg = msg;
    e.wParam = wParam;
    e.lParam = lParam;
    e.payload = std::move(payload);
    q.push_back(std::move(e));
  }
  if (wake && gWakeWrite >= 0) {
    [[maybe_unused]] ssize_t n = write(gWakeWrite, "p", 1);
  }
  return true;
}

bool postMessage(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam) {
  return postEntry(h, msg, wParam, lParam, nullptr);
}

bool postPayload(Hwnd h, std::uint32_t msg, std::shared_ptr<MessagePayload> payload, LParam lParam) {
  const auto named = reinterpret_cast<WParam>(payload.get());
  return postEntry(h, msg, named, lParam, std::move(payload));
}

void postQuitMessage(int exitCode) {
  if (!onWindowThread()) return;
  state().quit = true;
  state().exitCode = exitCode;
}

bool quitPending() { return onWindowThread() && state().quit; }
int quitExitCode() { return onWindowThread() ? state().exitCode : 0; }

bool getMessage(Msg& msg) { return nextMessage(msg, true, true) == Next::Got; }

bool peekMessage(Msg& msg) { return nextMessage(msg, false, false) == Next::Got; }

void translateMessage(const Msg& msg) {
  if (msg.message != WM_KEYDOWN || msg.translatedChar == 0) return;
  Entry e;
  e.kind = Entry::Kind::Text;
  e.text.assign(1, msg.translatedChar);
  pushEntry(std::move(e), true);
}

LResult dispatchMessage(const Msg& msg) {
  if (msg.hwnd == kNoWindow) return 0;
  return sendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

int runMessageLoop(const std::function<bool(const Msg&)>& filter) {
  Msg msg;
  while (getMessage(msg)) {
    if (filter && filter(msg)) continue;
    translateMessage(msg);
    dispatchMessage(msg);
  }
  return static_cast<int>(msg.wParam);
}

// Dispatches everything that is ready now; false when quit is pending.
static bool drainReady() {
  Msg msg;
  for (;;) {
    Next n = nextMessage(msg, false, false);
    if (n == Next::Quit) return false;
    if (n == Next::Empty) return true;
    translateMessage(msg);
    dispatchMessage(msg);
  }
}

// Empties the wake pipe first, so that a caller that polls wakeFd() before
// calling this sleeps again until something new comes; a post that races
// with the emptying leaves its byte behind (or its message is handled here).
bool pumpPending() {
  openWakePipe();
  drainWakePipe();
  return drainReady();
}

bool pumpFor(unsigned ms) {
  if (!onWindowThread()) return false;
  std::uint64_t end = nowMs() + ms;
  for (;;) {
    if (!drainReady()) return false;
    std::uint64_t now = nowMs();
    if (now >= end) return true;
    std::uint64_t next = nextDeadline();
    waitUntil(next && next < end ? std::max(next, now) : end);
  }
}

// ---- Time and timers ----------------------------------------------------------

void useVirtualClock(bool on) {
  gVirtual = on;
  gVirtualNow = 0;
}

bool virtualClock() { return gVirtual; }

std::uint64_t nowMs() { return gVirtual.load() ? gVirtualNow.load() : realNow(); }

static bool addTimer(Hwnd h, std::uintptr_t id, unsigned ms, bool oneShot) {
  if (!find(h)) return false;
  killTimer(h, id);
  unsigned period = std::max(ms, 1u);
  state().timers.push_back({h, id, period, nowMs() + period, oneShot, ++state().timerSeq});
  return true;
}

bool setTimer(Hwnd h, std::uintptr_t id, unsigned ms) { return addTimer(h, id, ms, false); }
bool setOneShotTimer(Hwnd h, std::uintptr_t id, unsigned ms) { return addTimer(h, id, ms, true); }

bool killTimer(Hwnd h, std::uintptr_t id) {
  if (!onWindowThread()) return false;
  auto& t = state().timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == h && x.id == id; });
  if (it == t.end()) return false;
  t.erase(it);
  return true;
}

// ---- Accelerators and keys ------------------------------------------------------

bool translateAccelerator(Hwnd target, std::span<const Accelerator> table, const Msg& msg) {
  if (msg.message != WM_KEYDOWN || !isWindow(target)) return false;
  State& s = state();
  for (const Accelerator& a : table) {
    if (a.key != msg.wParam) continue;
    if (bool(a.flags & FCONTROL) != s.ctrl || bool(a.flags & FSHIFT) != s.shift || bool(a.flags & FALT) != s.alt)
      continue;
    sendMessage(target, WM_COMMAND, makeWParam(a.command, 1), 0);
    return true;
  }
  return false;
}

bool isKeyDown(unsigned vk) {
  if (!onWindowThread()) return false;
  State& s = state();
  if (vk == VK_CONTROL) return s.ctrl;
  if (vk == VK_SHIFT) return s.shift;
  if (vk == VK_MENU) return s.alt;
  return false;
}

// ---- Input ------------------------------------------------------------------------

void queuePen(PenAction action, Point screen) {
  Entry e;
  e.kind = Entry::Kind::Pen;
  e.pen = action;
  e.point = screen;
  pushEntry(std::move(e));
}

void queueKey(unsigned vk, bool down, char16_t typed) {
  Entry e;
  e.kind = Entry::Kind::Key;
  e.vk = vk;
  e.down = down;
  e.typed = typed;
  pushEntry(std::move(e));
}

void queueText(std::u16string_view text) {
  if (text.empty()) return;
  Entry e;
  e.kind = Entry::Kind::Text;
  e.text = std::u16string(text);
  pushEntry(std::move(e));
}

void queueCall(std::function<void()> call) {
  Entry e;
  e.kind = Entry::Kind::Call;
  e.call = std::move(call);
  pushEntry(std::move(e));
}

Hwnd getCapture() { return onWindowThread() ? state().pen.capture : kNoWindow; }

namespace {
enum class FrontPen { None, Ends, Jitter };

// Looks at a pen event at the front of the queue: one that ends a hold
// stays there; a small move is taken off and dropped.
FrontPen frontPen() {
  State& s = state();
  std::lock_guard lock(shared().mutex);
  auto& q = shared().queue;
  if (q.empty() || q.front().kind != Entry::Kind::Pen) return FrontPen::None;
  const Entry& e = q.front();
  bool still = e.pen == PenAction::Move && std::abs(e.point.x - s.pen.origin.x) <= kHoldSlop &&
               std::abs(e.point.y - s.pen.origin.y) <= kHoldSlop;
  if (!still) return FrontPen::Ends;
  q.pop_front();
  --gPenEntries;
  return FrontPen::Jitter;
}
}  // namespace

bool waitForHold(Hwnd window) {
  if (!onWindowThread()) return false;
  State& s = state();
  if (!s.pen.down || s.pen.capture != window || !s.pen.holdPossible) return false;
  s.pen.claimed = true;
  Msg msg;
  for (;;) {
    PenState& p = s.pen;
    if (!p.down || p.capture != window || !p.holdPossible) break;
    FrontPen f = frontPen();
    if (f == FrontPen::Ends) break;
    if (f == FrontPen::Jitter) continue;
    if (nowMs() >= p.holdDue) {
      p.holdPossible = false;
      p.claimed = false;
      return true;
    }
    Next n = nextMessage(msg, false, false);
    if (n == Next::Quit) break;
    if (n == Next::Got) {
      translateMessage(msg);
      dispatchMessage(msg);
      continue;
    }
    waitUntil(idleDeadline());
  }
  s.pen.claimed = false;
  return false;
}

void setPenFilter(PenFilter filter) {
  if (onWindowThread()) state().penFilter = std::move(filter);
}

// ---- Event sources, waking, signals ---------------------------------------------

int addEventSource(EventSource source) {
  if (!onWindowThread()) return 0;
  State& s = state();
  int id = s.nextSourceId++;
  s.sources.push_back({id, std::move(source), 0});
  return id;
}

void removeEventSource(int id) {
  if (!onWindowThread()) return;
  auto& v = state().sources;
  v.erase(std::remove_if(v.begin(), v.end(), [id](const Source& x) { return x.id == id; }), v.end());
}

void wakeLoop() {
  openWakePipe();
  if (gWakeWrite >= 0) {
    [[maybe_unused]] ssize_t n = write(gWakeWrite, "k", 1);
  }
}

int wakeFd() {
  openWakePipe();
  return gWakeRead;
}

namespace {
void onCloseSignal(int) {
  gCloseSignal = 1;
  if (gWakeWrite >= 0) {
    [[maybe_unused]] ssize_t n = write(gWakeWrite, "s", 1);
  }
}
}  // namespace

void installCloseSignals() {
  openWakePipe();
  struct sigaction sa {};
  sa.sa_handler = onCloseSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace platform
