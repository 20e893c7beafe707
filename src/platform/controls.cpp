// Registration of the built-in control classes and what they share: the
// colour hook's answer, the scroll bar width, parent notifications, and the
// automation views of list boxes and password boxes.
#include "platform/controls.h"

#include "platform/automation.h"
#include "platform/controls_internal.h"
#include "platform/device.h"
#include "platform/menu.h"
#include "platform/shell.h"

namespace platform::controls {

std::optional<gdi::Color> colorFromResult(LResult result) {
  if (!(result & kCtlColorFlag)) return std::nullopt;
  return gdi::rgb(static_cast<int>((result >> 16) & 0xFF), static_cast<int>((result >> 8) & 0xFF),
                  static_cast<int>(result & 0xFF));
}

int scrollBarWidth() { return std::max(5, 6 * device::logicalDpi() / 96); }

void notifyParent(Hwnd control, unsigned code) {
  Hwnd parent = getParent(control);
  if (parent != kNoWindow)
    sendMessage(parent, WM_COMMAND, makeWParam(static_cast<unsigned>(getDlgCtrlId(control)), code),
                static_cast<LParam>(control));
}

std::optional<std::u16string> shownText(Hwnd window) { return editShownText(window); }

namespace {

// Automation sees list boxes' rows and password boxes' '*'s. The program
// registers once; a test that registers again after clearProviders() gets
// them back (a second copy of a provider only answers the same).
void attachAutomation() {
  automation::addItemsProvider([](int id) -> std::optional<automation::Items> {
    auto rows = listRowsFor(id);
    if (!rows) return std::nullopt;
    return automation::Items{std::move(rows->rows), rows->selected};
  });
  automation::addTreeTextProvider([](Hwnd h) { return editShownText(h); });
}

}  // namespace

bool registerControls() {
  bool ok = registerStaticClass() && registerButtonClass() && registerEditClass() && registerListBoxClass();
  attachAutomation();
  shell::attachAutomation();
  menu::attachToMenuBars();
  return ok;
}

}  // namespace platform::controls
