// The toolkit's demo page. Run with --sdl to try it by hand in the SDL
// display (pen = mouse, keys, F1/F2 = soft keys; a long press opens the
// text menu; type "error" and press Enter for a server that never answers).
// Without an argument it plays a short script on the headless screen, as
// ctest does, and ends with 0 when everything behaved.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "DemoWindow.h"
#include "files/ProgramValues.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/menubar.h"
#include "platform/text.h"
#include "resources/Resources.h"
#include "support/ProgramFolder.h"
#include "ui/NoticePopup.h"
#include "ui/TextMenu.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform;
using namespace lexora;

int gFailures = 0;

void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++gFailures;
}

// A program folder with the build's pictures of the screen's size class.
std::string makeProgramFolder(bool big) {
  char tmpl[] = "/tmp/lexora-ui-demo-XXXXXX";
  std::string folder = std::string(mkdtemp(tmpl)) + "/";
  lexora::test::installPictures(folder, big);
  return folder;
}

LResult mainProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_CLOSE) {
    destroyWindow(w);
    return 0;
  }
  if (msg == WM_DESTROY) postQuitMessage(0);
  return defWindowProc(w, msg, wParam, lParam);
}

// The program's start-up steps that the toolkit takes part in.
Hwnd startHandset(bool sdl, int width, int height, int dpi, const std::string& folder) {
  device::Profile profile;
  profile.screenWidth = width;
  profile.screenHeight = height;
  profile.dpi = profile.legacyDpi = dpi;
  device::setProfile(profile, true);
  useVirtualClock(!sdl);
  display::open({.width = width, .height = height, .dpi = dpi, .kind = sdl ? display::Kind::Sdl : display::Kind::Headless});
  gdi::setSystemDpi(dpi);
  controls::registerControls();
  res::installResources();
  registerClass({.name = "LexoraDemoMain", .proc = mainProc, .background = 0xFFFFFF});
  Rect desk = desktopArea();
  Hwnd main = createWindow({.className = "LexoraDemoMain", .text = u"Lexora词典", .style = WS_VISIBLE,
                            .rect = {desk.left, desk.top, desk.right, display::softKeyBarRect().top}});
  ProgramValues& v = programValues();
  v.mainWindow = main;
  v.programDirectory = text::toUtf16(folder);
  v.screenWidth = width;
  v.screenHeight = height;
  v.bigScreen = isBigScreen(width, height);
  v.spacing = spacingFor(v.bigScreen);
  v.metrics = layoutMetricsFor(v.bigScreen);
  v.textHeight = gdi::systemFont().height();
  fillTextMenu();
  loadPopupImages();
  return main;
}

void tap(Hwnd window, Point client) {
  Point p = clientToScreen(window, client);
  queuePen(PenAction::Down, p);
  queuePen(PenAction::Up, p);
  pumpFor(50);
}

void key(unsigned vk, char16_t typed = 0) {
  queueKey(vk, true, typed);
  queueKey(vk, false);
  pumpFor(50);
}

std::string shot(const char* name) {
  stdfs::path dir = stdfs::path(LEXORA_BINARY_DIR) / "ui-shots";
  stdfs::create_directories(dir);
  std::string path = (dir / name).string();
  display::screenshot(path);
  return path;
}

// The script: typing fills the list, the list fills the box, Enter runs the
// pretend request through the wait bar, the buttons open the popups.
void playScript(uidemo::DemoWindow& demo) {
  queueText(u"ap");
  pumpFor(300);
  check(sendMessage(demo.list().list(), controls::LB_GETCOUNT, 0, 0) == 4, "typing \"ap\" lists four words");
  check(getWindowText(demo.result().window()) == u"apple", "the first word shows as the result");

  setFocus(demo.list().list());
  key(VK_DOWN);
  key(VK_DOWN);
  pumpFor(300);
  check(demo.searchBox().getText() == u"apply", "the settled selection fills the search box");

  setFocus(demo.searchBox().edit());
  key(VK_RETURN, u'\r');
  bool barSeen = false;
  for (int i = 0; i < 6; ++i) {
    pumpFor(400);
    barSeen = barSeen || demo.waitBar().shown();
    if (i == 4) shot("demo-waitbar.png");
  }
  pumpFor(800);
  check(barSeen && !demo.waitBar().shown(), "the request showed the wait bar and hid it");
  check(!demo.searched().empty() && demo.searched().back() == u"apply", "Enter searched the query");
  check(demo.notice().shown(), "the notice strip tells the search ended");

  bool popupSeen = false;
  demo.after(100, [&] {
    popupSeen = noticePopup().isOpen() && noticePopup().kind() == NoticePopup::Success;
    shot("demo-popup.png");
    menubar::pressKey(noticePopup().menuBar(), 0);
  });
  tap(demo.button(uidemo::DemoWindow::kSuccessButton), {5, 5});
  pumpFor(200);
  check(popupSeen && !noticePopup().isOpen(), "the success button opened the popup and its soft key closed it");

  bool confirmed = false;
  demo.after(100, [&] { menubar::pressKey(noticePopup().menuBar(), 0); });
  tap(demo.button(uidemo::DemoWindow::kQuestionButton), {5, 5});
  pumpFor(200);
  confirmed = getWindowText(demo.notice().window()) == u"已确认下载";
  check(confirmed, "confirming the question reached the page");

  tap(demo.searchBox().button(), {3, 3});
  pumpFor(400 * 8);
  check(demo.searched().size() == 2, "the query button searched again");
}

}  // namespace

int main(int argc, char** argv) {
  bool sdl = argc > 1 && std::string(argv[1]) == "--sdl";
  bool big = !(argc > 2 && std::string(argv[2]) == "--small");
  std::string folder = makeProgramFolder(big);
  Hwnd main = big ? startHandset(sdl, 480, 640, 192, folder) : startHandset(sdl, 240, 320, 96, folder);
  int result = 0;
  {
    uidemo::DemoWindow demo(main);
    if (sdl) {
      result = runMessageLoop();
    } else {
      playScript(demo);
      result = gFailures == 0 ? 0 : 1;
    }
  }
  releasePopupImages();
  releaseTextMenu();
  display::close();
  resetWindowSystem();
  stdfs::remove_all(folder);
  return result;
}
