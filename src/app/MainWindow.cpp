#include "app/MainWindow.h"

#include "app/ProgramValues.h"
#include "platform/menubar.h"
#include "resources/Resources.h"

namespace lexora {
namespace {

using namespace platform;

// Width and height of the client area at the last layout (0, 0 at start).
Size lastClientSize;

// Lays the frame out in `area` (client coordinates of the main window). The
// frame arrives with the pages; until then the client area stays blank.
void layoutFrame(Hwnd window, const Rect& area) {
  Hwnd frame = getDlgItem(window, 2009);
  if (frame != kNoWindow) moveWindow(frame, area, true);
}

void onCreate(Hwnd window) {
  ProgramValues& values = programValues();
  values.menuBar = menubar::create(window, res::IDM_MAIN);
  values.menuBarRect = values.menuBar != kNoWindow ? getWindowRect(values.menuBar) : Rect{};
  lastClientSize = {};
}

// Lays out again only when the client size really changed.
void onSize(Hwnd window) {
  Rect client = getClientRect(window);
  Size size{client.width(), client.height()};
  if (size == lastClientSize) return;
  layoutFrame(window, client);
  lastClientSize = size;
}

// On activation the frame is laid out every time, down to the menu bar.
void onActivate(Hwnd window, WParam wParam) {
  unsigned state = loWord(wParam);
  if (state != WA_ACTIVE && state != WA_CLICKACTIVE) return;
  const ProgramValues& values = programValues();
  Rect client = getClientRect(window);
  client.bottom = values.screenHeight - getWindowRect(window).top - values.menuBarRect.height();
  layoutFrame(window, client);
}

void onCommand(Hwnd window, int command) {
  switch (command) {
    case res::IDC_EXIT:
    case res::IDC_ACCEL_QUIT:
      sendMessage(window, WM_CLOSE, 0, 0);
      break;
    case res::IDC_MINIMISE:
      showWindow(window, SW_MINIMIZE);
      break;
    default:
      break;
  }
}

// Minimising hides the program, menu bar included; coming back shows both.
void onShowWindow(bool shown) {
  Hwnd bar = programValues().menuBar;
  if (bar != kNoWindow) showWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
}

// The main window's end: its menu bar goes, then the loop is asked to end.
void onDestroy() {
  ProgramValues& values = programValues();
  if (values.menuBar != kNoWindow) destroyWindow(values.menuBar);
  values.menuBar = kNoWindow;
  values.mainWindow = kNoWindow;
  postQuitMessage(0);
}

}  // namespace

LResult mainWindowProc(Hwnd window, std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_CREATE:
      onCreate(window);
      return 0;
    case WM_SIZE:
      onSize(window);
      return 0;
    case WM_ACTIVATE:
      onActivate(window, wParam);
      return 0;
    case WM_PAINT:
      validateRect(window);
      return 0;
    case WM_SHOWWINDOW:
      onShowWindow(wParam != 0);
      return 0;
    case WM_COMMAND:
      onCommand(window, static_cast<int>(loWord(wParam)));
      return 0;
    case WM_DESTROY:
      onDestroy();
      return 0;
    default:
      return defWindowProc(window, msg, wParam, lParam);
  }
}

}  // namespace lexora
