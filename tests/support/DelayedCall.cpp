/*
 * Keeps each waiting call in a map under a timer id and sets a one-shot timer with that id on a
 * hidden window; when WM_TIMER brings the id back, timerProc takes the call out and runs it.
 */
#include "support/DelayedCall.h"

#include <cstdint>
#include <map>

#include "platform/window.h"

namespace lexora::test {
namespace {

using namespace platform;

constexpr char kClassName[] = "test-delayed-call";

std::map<std::uintptr_t, std::function<void()>>& calls() {
  static std::map<std::uintptr_t, std::function<void()>> waiting;
  return waiting;
}

LResult timerProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg != WM_TIMER) return defWindowProc(h, msg, w, l);
  killTimer(h, w);
  auto it = calls().find(w);
  if (it == calls().end()) return 0;
  std::function<void()> call = std::move(it->second);
  // The entry is gone before the call runs, because a call may open a modal loop or use runAt
  // again, and both can change this map.
  calls().erase(it);
  call();
  return 0;
}

// The hidden window, made when there is none (a reset destroyed it, and
// with it every call that was waiting).
Hwnd timerWindow() {
  static Hwnd window = kNoWindow;
  if (isWindow(window)) return window;
  calls().clear();
  if (!isClassRegistered(kClassName)) registerClass({.name = kClassName, .proc = timerProc});
  window = createWindow({.className = kClassName});
  return window;
}

}  // namespace

void runAt(unsigned atMs, std::function<void()> call) {
  static std::uintptr_t next = 1;
  Hwnd window = timerWindow();
  std::uintptr_t id = next++;
  calls()[id] = std::move(call);
  setOneShotTimer(window, id, atMs);
}

}  // namespace lexora::test
