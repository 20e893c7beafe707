#include "app/Startup.h"

#include "app/Frame.h"
#include "app/MainWindow.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryPage.h"
#include "files/ConfigRecord.h"
#include "files/ProgramValues.h"
#include "files/RecordFile.h"
#include "files/UsageStats.h"
#include "net/Browser.h"
#include "net/DeviceImei.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/instance.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"
#include "resources/Resources.h"
#include "ui/NoticePopup.h"
#include "ui/TextMenu.h"
#include "ui/UiMessages.h"

namespace lexora {
namespace {

using namespace platform;

constexpr std::size_t kNameBuffer = 100;     // title and class name
constexpr std::size_t kMaxProgramPath = 260;  // units of the program folder

std::u16string gTitle;
std::string gClassName;

// The main window's accelerators: Ctrl+Q quits, Ctrl+A selects all text of
// the focused box.
constexpr Accelerator kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'Q', res::IDC_ACCEL_QUIT},
    {FVIRTKEY | FCONTROL, 'A', res::IDC_ACCEL_SELECT_ALL},
};

// A resource string (the title, the class name) read into a buffer of 100
// units.
std::u16string loadName(int id) {
  char16_t buffer[kNameBuffer];
  resource::loadString(id, buffer, kNameBuffer);
  return buffer;
}

// When another copy runs, it is brought to the front and this one
// ends. The running copy answers a later one by showing and activating its
// main window.
bool anotherCopyRuns(const std::string& deviceFolder) {
  std::string folder = deviceFolder.empty() ? device::deviceFolder() : deviceFolder;
  auto bringForward = [] {
    queueCall([] {
      Hwnd w = findWindow(gClassName, gTitle);
      if (w == kNoWindow) return;
      showWindow(w, SW_SHOW);
      setActiveWindow(w);
      display::raise();
    });
  };
  if (instance::becomePrimary(folder, gClassName, bringForward)) return false;
  instance::activateRunning(folder, gClassName);
  return true;
}

// Registers the class, makes the main window (which makes its menu bar
// while it is created) and shortens the window by the menu bar.
Hwnd createMainWindow() {
  if (!registerClass({.name = gClassName, .proc = mainWindowProc, .style = CS_HREDRAW | CS_VREDRAW,
                      .background = 0xFFFFFF}))
    return kNoWindow;
  Hwnd window = createWindow({.className = gClassName, .text = gTitle, .style = WS_VISIBLE});
  if (window == kNoWindow) return kNoWindow;
  ProgramValues& values = programValues();
  values.mainWindow = window;
  if (values.menuBar != kNoWindow) {
    Rect r = getWindowRect(window);
    moveWindow(window, {r.left, r.top, r.right, r.bottom - values.menuBarRect.height()}, false);
  }
  return window;
}

// The screen measurements: the text height of the window's font, the screen
// size, the size class, and the spacing and layout table of that class.
void measureScreen(Hwnd window) {
  ProgramValues& values = programValues();
  values.textHeight = getWindowDc(window).font().height();
  values.screenWidth = device::screenWidth();
  values.screenHeight = device::screenHeight();
  values.bigScreen = isBigScreen(values.screenWidth, values.screenHeight);
  values.spacing = spacingFor(values.bigScreen);
  values.metrics = layoutMetricsFor(values.bigScreen);
}

// The program folder: the folder of the program file (or of `given`), at
// most 260 units, ending with the separator.
std::u16string findProgramDirectory(const std::u16string& given) {
  std::u16string path = given.empty() ? text::toUtf16(fs::programDirectory()) : given;
  if (path.size() > kMaxProgramPath) path.resize(kMaxProgramPath);
  std::size_t cut = path.find_last_of(u"/\\");
  return cut == std::u16string::npos ? path : path.substr(0, cut + 1);
}


// Once the settings are read: the temporaries that saves cut short in an
// earlier run left in the program folder go. Only the program's own names:
// its four record files, the pronunciation, and the start page and logo
// that the settings name now.
void removeLeftoverSaves(const std::u16string& programDirectory) {
  const ConfigRecord& config = programConfig();
  std::vector<std::string> names(std::begin(kSavedProgramFiles), std::end(kSavedProgramFiles));
  names.push_back(text::toUtf8(config.startPageNameText()));
  removeLeftoverTemporaries(programFilePath(programDirectory, u""), names);
  removeLeftoverTemporaries(programFilePath(programDirectory, u"img\\"), {text::toUtf8(config.logoNameText())});
}

// Shown over the frame when the program folder takes no writes.
constexpr char16_t kFolderNotWritable[] = u"存储空间已满或只读，设置和记录无法保存";

// Also once the settings are read: they are written straight back, which
// tells whether the program folder takes writes at all (a full or read-only
// storage) while the user can still be told; at the end of the run there is
// no screen left to say it on. The file keeps its bytes either way (a
// failed write leaves the old file).
bool programFolderTakesWrites(const std::u16string& programDirectory) { return saveConfig(programDirectory); }

// Once the frame is made: the error popup over it, posted so that it shows
// once the loop runs.
void reportFolderNotWritable() {
  if (Frame* frame = programFrame())
    postMessage(frame->window(), UM_SHOW_STATUS, reinterpret_cast<WParam>(kFolderNotWritable), STATUS_ERROR);
}

// The text-box context menu; its "通过短信发送" opens a new text message.
void fillTextMenuStep() {
  fillTextMenu();
  setTextMessageSender([](std::u16string_view text) { sendAsTextMessage(text); });
}

// The pictures of the message popups.
void loadPopupImagesStep() { loadPopupImages(); }

// The frame over the main window's client area, with its tabs,
// pages and network worker, and the wordbook's login page and detail view.
void createFrame(Hwnd mainWindow) {
  installWordbookOverlays();
  createProgramFrame().create(mainWindow, getClientRect(mainWindow));
}

// The offline dictionary "lxdict.lxd" in the program folder (closed when it
// is missing).
void openOfflineDictionary() {
  offlineDictionary().open(text::toUtf8(programPath(u"lxdict.lxd")));
}

// The query history "hist.txt": the dictionary page keeps it and saves it
// when it goes.
void openQueryHistory() { dictionaryPage().openHistory(programPath(u"hist.txt")); }

}  // namespace

DictionaryFile& offlineDictionary() {
  static DictionaryFile file;
  return file;
}

namespace {

// The start-up itself, in order (startProgram shows the wait cursor around
// it).
bool startSteps(Instance instance, const StartupOptions& options, int& exitCode) {
  exitCode = 0;
  ProgramValues& values = programValues();
  values.instance = instance;
  controls::registerControls();
  res::installResources();
  gTitle = loadName(res::IDS_APP_TITLE);
  gClassName = text::toUtf8(loadName(res::IDS_APP_CLASS));
  if (anotherCopyRuns(options.deviceFolder)) return false;
  Hwnd window = createMainWindow();
  if (window == kNoWindow) {
    instance::release();
    return false;
  }
  measureScreen(window);
  values.programDirectory = findProgramDirectory(options.programDirectory);
  loadConfig(values.programDirectory);
  removeLeftoverSaves(values.programDirectory);
  const bool writable = programFolderTakesWrites(values.programDirectory);
  loadStats(values.programDirectory);
  readDeviceImei();
  fillTextMenuStep();
  loadPopupImagesStep();
  createFrame(window);
  if (!writable) reportFolderNotWritable();
  openOfflineDictionary();
  openQueryHistory();
  updateWindow(window);
  programStats().increment(StatCounter::AppLaunch);
  return true;
}

}  // namespace

// The wait cursor shows for the whole start-up, whether it succeeds or not.
bool startProgram(Instance instance, const StartupOptions& options, int& exitCode) {
  display::setBusyCursor(true);
  bool started = startSteps(instance, options, exitCode);
  display::setBusyCursor(false);
  return started;
}

int runMainLoop() {
  return runMessageLoop([](const Msg& msg) {
    Hwnd main = programValues().mainWindow;
    return main != kNoWindow && translateAccelerator(main, kAccelerators, msg);
  });
}

void finishProgram() {
  const ProgramValues& values = programValues();
  // A file that cannot be written is skipped (its old copy stays); start-up
  // has told the user already when the folder takes no writes.
  saveConfig(values.programDirectory);
  saveStats(values.programDirectory);
  releaseProgramFrame();
  instance::release();
}

int runProgram(Instance instance, const StartupOptions& options) {
  int exitCode = 0;
  if (!startProgram(instance, options, exitCode)) return exitCode;
  exitCode = runMainLoop();
  finishProgram();
  return exitCode;
}

}  // namespace lexora
