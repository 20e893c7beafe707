/*
 * Sets up and tears down a headless device for a test, feeds it pen and key input, and records
 * what reaches the owner window. Setup runs from the folder over the display, resources and window
 * classes to the windows, as later steps build on earlier ones. The owner's window procedure
 * appends to one vector shared by the whole process, so two handsets alive together would mix
 * their records. Input is queued and pumped at once, so its immediate effects are recorded when
 * the call returns.
 */
#include "UiHandset.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>

#include "files/ProgramValues.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "resources/Resources.h"
#include "support/HeadlessHandset.h"
#include "support/ProgramFolder.h"

namespace uitest {

namespace stdfs = std::filesystem;
using namespace platform;

namespace {

std::vector<Seen> gSeen;

LResult recordingProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  // Notices and the program's own messages are kept with their arrival time; other system messages
  // would swamp the record.
  if (msg >= WM_USER || msg == WM_COMMAND) gSeen.push_back({h, msg, w, l, nowMs()});
  return defWindowProc(h, msg, w, l);
}

}  // namespace

Handset::Handset(int width, int height, int dpi) {
  // mkdtemp writes the unique name over the six X characters, so this must be a writable array.
  char tmpl[] = "/tmp/lexora-ui-XXXXXX";
  folder_ = mkdtemp(tmpl);
  programFolder_ = folder_ + "/Program Files/LexoraDict/";
  stdfs::create_directories(programFolder_);
  const lexora::test::HandsetScreen screen{width, height, dpi};
  [[maybe_unused]] bool opened = lexora::test::openHeadlessHandset(screen);
  lexora::res::installResources();
  lexora::test::installPictures(programFolder_, lexora::isBigScreen(width, height));

  registerClass({.name = "uitest-main", .proc = defWindowProc, .background = 0xFFFFFF});
  registerClass({.name = "uitest-owner", .proc = recordingProc, .background = 0xECF4FD});
  // The main window ends above the soft-key band, as the program's does.
  Rect desk = desktopArea();
  main_ = createWindow({.className = "uitest-main", .style = WS_VISIBLE,
                        .rect = {desk.left, desk.top, desk.right, display::softKeyBarRect().top}});
  owner_ = createWindow({.className = "uitest-owner", .style = WS_CHILD | WS_VISIBLE, .rect = getClientRect(main_),
                         .parent = main_});
  lexora::test::setHandsetProgramValues(programFolder_, screen, main_);
  // Done last, so that messages from the setup itself do not count.
  gSeen.clear();
}

Handset::~Handset() {
  // The display and windows close before the program's values are reset and the folder they used
  // is deleted.
  lexora::test::closeHeadlessHandset();
  lexora::programValues() = lexora::ProgramValues{};
  stdfs::remove_all(folder_);
}

std::vector<Seen>& Handset::seen() { return gSeen; }

std::vector<Seen> Handset::seenOf(std::uint32_t msg) const {
  std::vector<Seen> out;
  for (const Seen& s : gSeen)
    if (s.msg == msg) out.push_back(s);
  return out;
}

void Handset::clearSeen() { gSeen.clear(); }

void Handset::tap(Hwnd window, Point client) {
  Point p = clientToScreen(window, client);
  queuePen(PenAction::Down, p);
  queuePen(PenAction::Up, p);
  pumpPending();
}

void Handset::pressKey(unsigned vk, char16_t typed) {
  // The character travels with the key-down alone; 0 means that the key types nothing.
  queueKey(vk, true, typed);
  queueKey(vk, false);
  pumpPending();
}

std::string Handset::screenshot(const std::string& name) const {
  stdfs::path dir = stdfs::path(LEXORA_BINARY_DIR) / "ui-shots";
  stdfs::create_directories(dir);
  std::string path = (dir / (name + ".png")).string();
  display::screenshot(path);
  return path;
}

}  // namespace uitest
