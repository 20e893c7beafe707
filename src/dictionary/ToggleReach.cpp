#include "dictionary/ToggleReach.h"

#include <algorithm>
#include <utility>

namespace lexora {

using namespace platform;

namespace {

// Which reach subclassed which window: the windows' user data belongs to
// the objects that subclassed them first (the view keeps itself there).
std::vector<std::pair<Hwnd, ToggleReach*>>& owners() {
  static std::vector<std::pair<Hwnd, ToggleReach*>> v;
  return v;
}

ToggleReach* ownerOf(Hwnd w) {
  for (const auto& [window, reach] : owners())
    if (window == w) return reach;
  return nullptr;
}

}  // namespace

// Puts each window's own procedure back, where this reach is still the one
// on top.
ToggleReach::~ToggleReach() {
  for (const Neighbour& n : neighbours_) {
    if (isWindow(n.window) && getWindowProc(n.window) == &ToggleReach::proc) setWindowProc(n.window, n.previous);
    auto& all = owners();
    all.erase(std::remove(all.begin(), all.end(), std::pair<Hwnd, ToggleReach*>{n.window, this}), all.end());
  }
}

void ToggleReach::attach(Hwnd page, Hwnd toggle, std::initializer_list<Hwnd> neighbours) {
  page_ = page;
  toggle_ = toggle;
  for (Hwnd w : neighbours) {
    if (!isWindow(w) || ownerOf(w)) continue;
    owners().emplace_back(w, this);
    neighbours_.push_back({w, setWindowProc(w, &ToggleReach::proc)});
  }
}

void ToggleReach::detach(Hwnd window) {
  auto& all = owners();
  all.erase(std::remove(all.begin(), all.end(), std::pair<Hwnd, ToggleReach*>{window, this}), all.end());
  std::erase_if(neighbours_, [window](const Neighbour& n) { return n.window == window; });
}

LResult ToggleReach::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  ToggleReach* self = ownerOf(w);
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  auto n = std::find_if(self->neighbours_.begin(), self->neighbours_.end(),
                        [w](const Neighbour& x) { return x.window == w; });
  if (n == self->neighbours_.end()) return defWindowProc(w, msg, wParam, lParam);
  const Neighbour neighbour = *n;  // a copy: detaching changes the list
  if (msg == WM_NCDESTROY) {
    self->detach(w);
    return callWindowProc(neighbour.previous, w, msg, wParam, lParam);
  }
  return self->handle(neighbour, msg, wParam, lParam);
}

// A press inside the reach and the rest of it go to the toggle; a hold
// there is nobody's.
LResult ToggleReach::handle(const Neighbour& n, std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN: {
      Point screen = clientToScreen(n.window, pointFromLParam(lParam));
      if (!isWindow(toggle_) || !reach_.contains(screenToClient(page_, screen))) break;
      forwarding_ = true;
      return sendMessage(toggle_, msg, wParam, toToggle(n.window, lParam));
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (!forwarding_) break;
      if (msg == WM_LBUTTONUP) forwarding_ = false;
      return isWindow(toggle_) ? sendMessage(toggle_, msg, wParam, toToggle(n.window, lParam)) : 0;
    case WM_PENHOLD:
      if (forwarding_) return 0;
      break;
    default: break;
  }
  return callWindowProc(n.previous, n.window, msg, wParam, lParam);
}

// A point of a neighbour's client area in the toggle's client coordinates
// (outside its rectangle, as a press beside it is).
LParam ToggleReach::toToggle(Hwnd from, LParam lParam) const {
  Point p = screenToClient(toggle_, clientToScreen(from, pointFromLParam(lParam)));
  return makePointLParam(p.x, p.y);
}

}  // namespace lexora
