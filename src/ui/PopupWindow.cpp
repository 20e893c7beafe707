/*
 * Runs a popup window modally with a message loop of its own. runPopupDialog creates the window,
 * hands its messages to the caller's procedure and loops until endPopupDialog sets the shared
 * flag. The state is global, so one popup can be open at a time.
 */
#include "ui/PopupWindow.h"

#include "platform/controls.h"

namespace lexora {

using namespace platform;

namespace {
constexpr char kPopupClass[] = "LexoraPopup";
constexpr int kTextControlId = 1013;

PopupProc gProc = nullptr;
Hwnd gOpen = kNoWindow;
bool gEnded = false;

LResult popupClassProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  // Messages sent during creation find gOpen unset and get the default handling.
  if (gProc && w == gOpen) {
    LResult r = gProc(w, msg, wParam, lParam);
    if (r != 0 || msg == WM_INITDIALOG) return r;
  }
  if (msg == WM_CLOSE) return 0;  // closing is the procedure's decision
  return defWindowProc(w, msg, wParam, lParam);
}

bool ensureClass() {
  return isClassRegistered(kPopupClass) || registerClass({.name = kPopupClass, .proc = popupClassProc});
}

// The window (hidden until its procedure places it) and its text control.
Hwnd makePopup(Hwnd owner) {
  Hwnd popup = createWindow({.className = kPopupClass, .style = WS_POPUP, .rect = {0, 0, 1, 1},
                             .parent = getTopLevel(owner), .exStyle = WS_EX_NOACTIVATE});
  if (popup == kNoWindow) return kNoWindow;
  Hwnd text = createWindow({.className = controls::kStaticClass, .style = WS_CHILD | WS_VISIBLE | controls::SS_CENTER,
                            .rect = {0, 0, 1, 1}, .parent = popup, .id = kTextControlId});
  if (text == kNoWindow) {
    destroyWindow(popup);
    return kNoWindow;
  }
  return popup;
}

// Runs the loop until the popup ends; a quit request is handed on.
void runModalLoop() {
  Msg msg;
  while (!gEnded) {
    if (!getMessage(msg)) {
      // getMessage has taken the quit message off the queue, so it is posted again for the outer
      // loop.
      postQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    translateMessage(msg);
    dispatchMessage(msg);
  }
}
}  // namespace

bool runPopupDialog(Hwnd owner, PopupProc proc) {
  if (gOpen != kNoWindow || !ensureClass()) return false;
  Hwnd popup = makePopup(owner);
  if (popup == kNoWindow) return false;
  gProc = proc;
  gOpen = popup;
  // Reset before WM_INITDIALOG, so a procedure that ends the popup there skips the loop
  // altogether.
  gEnded = false;
  bool wasDisabled = enableWindow(owner, false);
  sendMessage(popup, WM_INITDIALOG, 0, 0);
  runModalLoop();
  // The owner is enabled before the popup goes, so it can become active again; one that was
  // disabled beforehand stays so.
  if (!wasDisabled) enableWindow(owner, true);
  if (isWindow(popup)) destroyWindow(popup);
  gOpen = kNoWindow;
  gProc = nullptr;
  return true;
}

void endPopupDialog(Hwnd popup) {
  if (popup != gOpen) return;
  gEnded = true;
  // Hidden at once, but destroyed in runPopupDialog after the loop has ended.
  showWindow(popup, SW_HIDE);
}

}  // namespace lexora
