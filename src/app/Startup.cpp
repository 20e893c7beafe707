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

// The program's accelerator table 2.
constexpr Accelerator kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'Q', res::IDC_ACCEL_QUIT},
    {FVIRTKEY | FCONTROL, 'A', res::IDC_ACCEL_SELECT_ALL},
};

// Step 2: a resource string read into a buffer of 100 units.
std::u16string loadName(int id) {
  char16_t buffer[kNameBuffer];
  resource::loadString(id, buffer, kNameBuffer);
  return buffer;
}

// Step 3: when another copy runs, it is brought to the front and this one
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

// Steps 4 to 6: the class, the main window (which makes its menu bar while
// it is created) and the main window shortened by the menu bar.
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

// Steps 7 and 8: the text height of the window's font, the screen size, the
// spacing, the size class and the layout table.
void measureScreen(Hwnd window) {
  ProgramValues& values = programValues();
  values.textHeight = getWindowDc(window).font().height();
  values.screenWidth = device::screenWidth();
  values.screenHeight = device::screenHeight();
  values.bigScreen = isBigScreen(values.screenWidth, values.screenHeight);
  values.spacing = spacingFor(values.bigScreen);
  values.metrics = layoutMetricsFor(values.bigScreen);
}

// Step 9: the folder of the program file, at most 260 units, ending with
// the separator.
std::u16string findProgramDirectory(const std::u16string& given) {
  std::u16string path = given.empty() ? text::toUtf16(fs::programDirectory()) : given;
  if (path.size() > kMaxProgramPath) path.resize(kMaxProgramPath);
  std::size_t cut = path.find_last_of(u"/\\");
  return cut == std::u16string::npos ? path : path.substr(0, cut + 1);
}


// After step 10: the temporaries that saves cut short in an earlier run
// left in the program folder go. Only the program's own names: its four
// record files, the pronunciation, and the start page and logo that the
// settings name now.
void removeLeftoverSaves(const std::u16string& programDirectory) {
  const ConfigRecord& config = programConfig();
  std::vector<std::string> names(std::begin(kSavedProgramFiles), std::end(kSavedProgramFiles));
  names.push_back(text::toUtf8(config.startPageNameText()));
  removeLeftoverTemporaries(programFilePath(programDirectory, u""), names);
  removeLeftoverTemporaries(programFilePath(programDirectory, u"img\\"), {text::toUtf8(config.logoNameText())});
}

// Shown over the frame when the program folder takes no writes.
constexpr char16_t kFolderNotWritable[] = u"存储空间已满或只读，设置和记录无法保存";

// Also after step 10: the settings just read are written straight back,
// which tells whether the program folder takes writes at all (a full or
// read-only storage) while the user can still be told; at the end of the
// run there is no screen left to say it on. The file keeps its bytes either
// way (a failed write leaves the old file).
bool programFolderTakesWrites(const std::u16string& programDirectory) { return saveConfig(programDirectory); }

// After step 15: the error popup over the frame, once the loop runs.
void reportFolderNotWritable() {
  if (Frame* frame = programFrame())
    postMessage(frame->window(), UM_SHOW_STATUS, reinterpret_cast<WParam>(kFolderNotWritable), STATUS_ERROR);
}

// Step 13: the text-box context menu; its "通过短信发送" opens a new text
// message.
void fillTextMenuStep() {
  fillTextMenu();
  setTextMessageSender([](std::u16string_view text) { sendAsTextMessage(text); });
}

// Step 14: the pictures of the message popups.
void loadPopupImagesStep() { loadPopupImages(); }

// Step 15: the frame over the main window's client area, with its tabs,
// pages and network worker, and the wordbook's login page and detail view.
void createFrame(Hwnd mainWindow) {
  installWordbookOverlays();
  createProgramFrame().create(mainWindow, getClientRect(mainWindow));
}

// Step 16.
void openOfflineDictionary() {
  offlineDictionary().open(text::toUtf8(programPath(u"lxdict.lxd")));
}

// Step 17: the dictionary page keeps the history and saves it when it goes.
void openQueryHistory() { dictionaryPage().openHistory(programPath(u"hist.txt")); }

}  // namespace

DictionaryFile& offlineDictionary() {
  static DictionaryFile file;
  return file;
}

namespace {

// Steps 1 to 19 themselves (startProgram shows the wait cursor around them).
bool startSteps(Instance instance, const StartupOptions& options, int& exitCode) {
  exitCode = 0;
  ProgramValues& values = programValues();
  values.instance = instance;                      // step 1
  controls::registerControls();
  res::installResources();
  gTitle = loadName(res::IDS_APP_TITLE);           // step 2
  gClassName = text::toUtf8(loadName(res::IDS_APP_CLASS));
  if (anotherCopyRuns(options.deviceFolder)) return false;  // step 3
  Hwnd window = createMainWindow();                // steps 4-6
  if (window == kNoWindow) {
    instance::release();
    return false;
  }
  measureScreen(window);                           // steps 7-8
  values.programDirectory = findProgramDirectory(options.programDirectory);  // step 9
  loadConfig(values.programDirectory);             // step 10
  removeLeftoverSaves(values.programDirectory);
  const bool writable = programFolderTakesWrites(values.programDirectory);
  loadStats(values.programDirectory);              // step 11
  readDeviceImei();                                // step 12
  fillTextMenuStep();                              // step 13
  loadPopupImagesStep();                           // step 14
  createFrame(window);                             // step 15
  if (!writable) reportFolderNotWritable();
  openOfflineDictionary();                         // step 16
  openQueryHistory();                              // step 17
  updateWindow(window);                            // step 18
  programStats().increment(StatCounter::AppLaunch);  // step 19
  return true;
}

}  // namespace

// The wait cursor shows from the first step until step 19 is done, whether
// start-up succeeds or not.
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
