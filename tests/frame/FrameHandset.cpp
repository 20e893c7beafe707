/*
 * Starts the whole program for one test and takes it down again. The constructor writes the input
 * files before booting the device and starting the program, because both are pointed at that
 * folder; the destructor quits the program, releases frame, display and windows, and deletes the
 * folder last. Program values and window system are shared by the process, so two handsets must
 * not be alive together.
 */
#include "frame/FrameHandset.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/Frame.h"
#include "app/Startup.h"
#include "files/ProgramValues.h"
#include "files/UsageStats.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/menubar.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "support/ProgramFolder.h"

namespace frametest {

namespace stdfs = std::filesystem;
using namespace platform;

namespace {

void writeDeviceIni(const std::string& folder, int width, int height, int dpi, const std::string& hosts) {
  std::ofstream ini(folder + "/device.ini");
  ini << "[screen]\nwidth=" << width << "\nheight=" << height << "\ndpi=" << dpi << "\n";
  ini << "[network]\nconnection=wifi\n[hosts]\n" << hosts << "\n";
}

}  // namespace

FrameHandset::FrameHandset(int width, int height, int dpi, const std::string& hosts) {
  char tmpl[] = "/tmp/lexora-frame-XXXXXX";
  folder_ = mkdtemp(tmpl);
  stdfs::create_directories(programFolder());
  writeDeviceIni(folder_, width, height, dpi, hosts);
  // The flag is true only when both sides exceed 320: 480x640 gives true, 240x320 gives false.
  lexora::test::installPictures(programFolder(), width > 320 && height > 320);
  lexora::test::installPageFiles(programFolder());
  lexora::test::installFixtureDictionary(programFolder());
  device::boot(true, folder_);
  gdi::setSystemDpi(dpi);
  resetWindowSystem();
  shell::resetShell();
  shell::setBrowserProgram("");
  useVirtualClock(true);
  display::open({.width = width, .height = height, .dpi = dpi, .kind = display::Kind::Headless});
  int exitCode = 0;
  started_ = lexora::startProgram(nullptr,
                                  {.programDirectory = text::toUtf16(programFolder()), .deviceFolder = folder_},
                                  exitCode);
  pumpPending();
}

// The program ends as "退出" ends it: the main window closes, the loop ends,
// the files are saved.
FrameHandset::~FrameHandset() {
  if (started_) {
    // Sent before the loop is entered, because runMainLoop takes over this thread and nothing here
    // could send it afterwards.
    sendMessage(mainWindow(), WM_COMMAND, 32773, 0);
    lexora::runMainLoop();
    lexora::finishProgram();
  }
  lexora::releaseProgramFrame();
  display::close();
  resetWindowSystem();
  lexora::programValues() = lexora::ProgramValues{};
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test process.
  std::error_code ignored;
  stdfs::remove_all(folder_, ignored);
}

Hwnd FrameHandset::mainWindow() const { return lexora::programValues().mainWindow; }

void FrameHandset::tapCentre(Hwnd window) {
  Rect r = getWindowRect(window);
  Point p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  queuePen(PenAction::Down, p);
  queuePen(PenAction::Up, p);
  pumpPending();
}

void FrameHandset::menuCommand(int command) {
  menubar::chooseCommand(command);
  pumpPending();
}

bool FrameHandset::pumpUntil(const std::function<bool()>& done, int realMs) {
  // The limit runs on the real clock because the virtual one does not show how long a server or
  // worker thread takes. The condition is tested before the limit, so one that already holds gives
  // true even with realMs of 0.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pumpFor(20);
  }
  return true;
}

std::string FrameHandset::screenshot(const std::string& name) const {
  stdfs::path dir = stdfs::path(LEXORA_BINARY_DIR) / "frame-shots";
  stdfs::create_directories(dir);
  std::string path = (dir / (name + ".png")).string();
  display::screenshot(path);
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace frametest
