#include "installer/AutoAccept.h"

namespace platform::installer {

namespace {

// How often the queued call looks again before it gives up: the dialog is
// normally there at the first look, since its loop runs the call.
constexpr int kMaxLooks = 100;

// A visible top-level window owned by `parent` that holds the accept button.
Hwnd findAcceptButton(Hwnd parent) {
  for (Hwnd top : getTopLevelWindows()) {
    if (getOwner(top) != parent || !isWindowVisible(top)) continue;
    Hwnd button = getDlgItem(top, kAcceptButtonId);
    if (button != kNoWindow) return button;
  }
  return kNoWindow;
}

// One look for the dialog: tap its accept button when it is up, else queue
// another look behind what the loop has waiting, at most `looksLeft` times.
// Nothing once the arming object is gone.
void look(std::weak_ptr<void> armed, Hwnd parent, int looksLeft) {
  if (armed.expired()) return;
  Hwnd button = findAcceptButton(parent);
  if (button == kNoWindow) {
    if (looksLeft > 0) queueCall([=] { look(armed, parent, looksLeft - 1); });
    return;
  }
  const Rect r = getWindowRect(button);
  const Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  queuePen(PenAction::Down, centre);
  queuePen(PenAction::Up, centre);
}

}  // namespace

std::shared_ptr<void> armAutoAccept(Hwnd parent) {
  auto armed = std::make_shared<int>(0);
  std::weak_ptr<void> weak = armed;
  queueCall([=] { look(weak, parent, kMaxLooks); });
  return armed;
}

}  // namespace platform::installer
