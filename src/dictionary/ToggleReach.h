// A press a few pixels beside the list toggle is a press on the toggle.
//
// The toggle is a narrow tab over the result view's left edge, easy to miss
// with a finger. The windows it lies on (the view's frame and its drawing
// surface) are subclassed once more: a press that lands inside the reach (a
// rectangle in the page's client coordinates that the page sets with every
// layout) is handed to the toggle, and the pen's moves and its release with
// it, as if the toggle had taken the press. Any other press, and every
// other message, goes on to the window's own procedure, so the view keeps
// its taps, drags and holds outside the reach.
//
// Window thread only, like every window.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/window.h"

namespace lexora {

class ToggleReach {
public:
  ToggleReach() = default;
  ~ToggleReach();
  ToggleReach(const ToggleReach&) = delete;
  ToggleReach& operator=(const ToggleReach&) = delete;

  // `page` is the toggle's parent; `neighbours` are the windows that the
  // reach lies on. Windows that do not exist are skipped.
  void attach(platform::Hwnd page, platform::Hwnd toggle, std::initializer_list<platform::Hwnd> neighbours);
  void setReach(const platform::Rect& reach) { reach_ = reach; }

private:
  struct Neighbour {
    platform::Hwnd window = platform::kNoWindow;
    platform::WndProc previous = nullptr;
  };

  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(const Neighbour& n, std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  platform::LParam toToggle(platform::Hwnd from, platform::LParam lParam) const;
  void detach(platform::Hwnd window);

  platform::Hwnd page_ = platform::kNoWindow;
  platform::Hwnd toggle_ = platform::kNoWindow;
  platform::Rect reach_;
  std::vector<Neighbour> neighbours_;
  bool forwarding_ = false;  // the pen went down inside the reach and is still down
};

}  // namespace lexora
