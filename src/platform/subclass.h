// Routing a subclassed window's messages to the object that subclassed it.
//
// The object keeps itself in the window's user data, the window and the
// procedure it replaced; its own procedure hands every message to
// `handle`, and at WM_NCDESTROY lets go of the window and passes the
// message on to the procedure it replaced.
#pragma once

#include "platform/window.h"

namespace platform {

template <class T>
LResult routeToSubclass(Hwnd window, std::uint32_t msg, WParam wParam, LParam lParam, WndProc T::*previous,
                        Hwnd T::*own, LResult (T::*handle)(std::uint32_t, WParam, LParam)) {
  auto* self = reinterpret_cast<T*>(getUserData(window));
  if (self == nullptr) return defWindowProc(window, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    WndProc before = self->*previous;
    self->*own = kNoWindow;
    setUserData(window, 0);
    return callWindowProc(before, window, msg, wParam, lParam);
  }
  return (self->*handle)(msg, wParam, lParam);
}

}  // namespace platform
