#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/AppMessages.h"
#include "app/Frame.h"
#include "app/StatisticsDialog.h"
#include "dictionary/DictionaryPage.h"
#include "files/ProgramValues.h"
#include "net/Browser.h"
#include "platform/controls.h"
#include "platform/menubar.h"
#include "resources/Resources.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"

namespace lexora {
namespace {

using namespace platform;

// Width and height of the client area at the last layout (0, 0 at start).
Size lastClientSize;

constexpr char16_t kNewVersionQuestion[] = u"发现新版本，是否立即下载?";
constexpr char16_t kNoNewVersion[] = u"未发现新版本";

Hwnd frameWindow() {
  Frame* frame = programFrame();
  return frame ? frame->window() : kNoWindow;
}

// Lays the frame out in `area` (client coordinates of the main window).
void layoutFrame(const Rect& area) {
  Frame* frame = programFrame();
  if (frame && frame->window() != kNoWindow) frame->layout(area);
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
  layoutFrame(client);
  lastClientSize = size;
}

// On activation the frame is laid out every time, down to the menu bar.
void onActivate(Hwnd window, WParam wParam) {
  unsigned state = loWord(wParam);
  if (state != WA_ACTIVE && state != WA_CLICKACTIVE) return;
  const ProgramValues& values = programValues();
  Rect client = getClientRect(window);
  client.bottom = values.screenHeight - getWindowRect(window).top - values.menuBarRect.height();
  layoutFrame(client);
}

// Ctrl+A: the whole text of the focused edit box is selected.
void selectAllOfFocusedEdit() {
  Hwnd focus = getFocus();
  if (focus != kNoWindow && getClassName(focus) == controls::kEditClass)
    sendMessage(focus, controls::EM_SETSEL, 0, static_cast<LParam>(-1));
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
    case res::IDC_ABOUT:
      runAboutDialog(window);
      break;
    case res::IDC_TRAFFIC:
      runStatisticsDialog(window);
      break;
    case res::IDC_CHECK_UPDATE:
      if (Frame* frame = programFrame()) frame->checkForUpdate();
      break;
    case res::IDC_RECOMMEND:
      if (sendAsTextMessage(recommendationText()))
        postMessage(dictionaryPage().window(), UM_HANDED_OVER, HANDED_TO_MESSAGES, 0);
      break;
    case res::IDC_ACCEL_SELECT_ALL:
      selectAllOfFocusedEdit();
      break;
    default:
      break;
  }
}

// The version check's result: a newer version asks whether to download it
// (confirming sends UM_OPEN_DOWNLOAD to the frame); none says so.
void onUpdateResult(WParam wParam) {
  Hwnd frame = frameWindow();
  if (frame == kNoWindow) return;
  if (wParam != 1) {
    postMessage(frame, UM_SHOW_STATUS, reinterpret_cast<WParam>(kNoNewVersion), STATUS_SUCCESS);
    return;
  }
  NoticePopup& popup = noticePopup();
  popup.setKind(NoticePopup::Question);
  popup.setText(kNewVersionQuestion);
  popup.setConfirmMessage(UM_OPEN_DOWNLOAD);
  popup.showPopup(frame);
}

// Minimising hides the program, menu bar included; coming back shows both.
void onShowWindow(bool shown) {
  Hwnd bar = programValues().menuBar;
  if (bar != kNoWindow) showWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
}

// The main window's end: the frame stops its worker and its pages save
// their files, the menu bar and the popup pictures go, then the loop is
// asked to end.
void onDestroy() {
  if (Frame* frame = programFrame()) frame->shutdown();
  releasePopupImages();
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
    case UM_UPDATE_RESULT:
      onUpdateResult(wParam);
      return 0;
    case UM_RESTORE_FOCUS:
      if (Hwnd frame = frameWindow(); frame != kNoWindow) postMessage(frame, UM_RESTORE_FOCUS, 0, 0);
      return 0;
    default:
      return defWindowProc(window, msg, wParam, lParam);
  }
}

}  // namespace lexora
