#include "ui/WindowRegion.h"

#include <map>

namespace lexora {

using namespace platform;

namespace {

// The shapes of live windows; entries of windows that are gone are dropped
// whenever a shape is set, so the table never outgrows the windows alive.
std::map<Hwnd, gdi::Region>& shapes() {
  static std::map<Hwnd, gdi::Region> table;
  return table;
}

void dropDeadWindows() {
  auto& table = shapes();
  for (auto it = table.begin(); it != table.end();) it = isWindow(it->first) ? std::next(it) : table.erase(it);
}

}  // namespace

void setWindowRegion(Hwnd window, const gdi::Region& region) {
  dropDeadWindows();
  if (!isWindow(window)) return;
  if (region.empty())
    shapes().erase(window);
  else
    shapes()[window] = region;
  invalidateRect(window, nullptr, false);
}

// The shape is given in the shaped window's coordinates; a child paints in
// its own, so the shape moves by the child's offset inside it.
void clipToWindowRegion(Hwnd window, gdi::Dc& dc) {
  const auto& table = shapes();
  for (Hwnd w = window; w != kNoWindow; w = getParent(w)) {
    auto it = table.find(w);
    if (it == table.end()) continue;
    Point own = clientToScreen(window, {0, 0});
    Point shaped = clientToScreen(w, {0, 0});
    dc.setClipRegion(it->second.offset(shaped.x - own.x, shaped.y - own.y));
    return;
  }
}

}  // namespace lexora
