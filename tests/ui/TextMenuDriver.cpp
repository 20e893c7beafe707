/*
 * Opens the text menu with a simulated pen hold and picks an item by keyboard. The choice is
 * scheduled before the pen goes down, because the menu opens while this code is busy pumping
 * messages. The scheduled call reads the item states first, then queues the keys that close the
 * menu.
 */
#include "TextMenuDriver.h"

#include "platform/menu.h"

namespace uitest {

using namespace platform;
using namespace lexora;

namespace {

// Arrow-key steps from "no item" to each command: separators are skipped.
int stepsTo(int command) {
  switch (command) {
    case TEXT_COPY: return 1;
    case TEXT_PASTE: return 2;
    case TEXT_DELETE: return 3;
    case TEXT_CLEAR: return 4;
    case TEXT_SELECT_ALL: return 5;
    case TEXT_UNDO: return 6;
    case TEXT_SEND_SMS: return 7;
    default: return 0;
  }
}

bool enabled(int command) {
  unsigned state = menu::getMenuState(textMenu(), static_cast<unsigned>(command), menu::MF_BYCOMMAND);
  // All bits set is the answer for a command the menu does not hold; it counts as disabled.
  return state != 0xFFFFFFFFu && (state & (menu::MF_GRAYED | menu::MF_DISABLED)) == 0;
}

TextMenuEnables readMenu() {
  TextMenuEnables s;
  s.copy = enabled(TEXT_COPY);
  s.paste = enabled(TEXT_PASTE);
  s.remove = enabled(TEXT_DELETE);
  s.clear = enabled(TEXT_CLEAR);
  s.selectAll = enabled(TEXT_SELECT_ALL);
  s.undo = enabled(TEXT_UNDO);
  s.sendSms = enabled(TEXT_SEND_SMS);
  return s;
}

void press(unsigned vk) {
  queueKey(vk, true);
  queueKey(vk, false);
}

}  // namespace

void holdAndChoose(Hwnd window, Point client, int command, TextMenuEnables* fromMenu) {
  Point screen = clientToScreen(window, client);
  bool wasOpen = false;
  // Falls between the end of the hold and the end of the pumping at kHoldMs + 400, so the captured
  // locals are still alive.
  runAt(kHoldMs + 200, [&] {
    wasOpen = menu::menuOpen();
    if (fromMenu) *fromMenu = readMenu();
    int steps = stepsTo(command);
    if (steps == 0) {
      press(VK_ESCAPE);
      return;
    }
    for (int i = 0; i < steps; ++i) press(VK_DOWN);
    press(VK_RETURN);
  });
  queuePen(PenAction::Down, screen);
  pumpFor(kHoldMs + 400);
  queuePen(PenAction::Up, screen);
  pumpPending();
  EXPECT_TRUE(wasOpen) << "the text menu did not open";
}

}  // namespace uitest
