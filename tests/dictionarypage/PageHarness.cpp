/*
 * Builds a dictionary page with the windows and data it needs, drives it with queued keys and pen
 * events, and reads back what it shows and posts. The constructor works from the outside in:
 * device folder, handset, program values, windows, dictionary and wordbook store, then the page.
 * The input methods queue events and then pump the window queue to have them handled. The recorded
 * messages and the program values are shared by the whole process, so two harnesses must not live
 * at once.
 */
#include "PageHarness.h"

#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "files/ConfigRecord.h"
#include "files/ProgramValues.h"
#include "files/UsageStats.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/htmlview.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "render/PageRenderer.h"
#include "resources/Resources.h"
#include "support/HeadlessHandset.h"
#include "support/ProgramFolder.h"

namespace lexora::test {

namespace stdfs = std::filesystem;
using namespace platform;

namespace {

std::vector<Posted> gFrame, gMain;

LResult frameProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  // WM_COMMAND lies below WM_USER, so it needs a test of its own. Recorded messages still go on to
  // the default handling.
  if (msg >= WM_USER || msg == WM_COMMAND) gFrame.push_back({msg, w, l});
  return defWindowProc(h, msg, w, l);
}

LResult mainProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg >= WM_USER || msg == WM_COMMAND) gMain.push_back({msg, w, l});
  return defWindowProc(h, msg, w, l);
}

std::vector<Posted> only(const std::vector<Posted>& all, std::uint32_t msg) {
  std::vector<Posted> out;
  for (const Posted& p : all)
    if (p.msg == msg) out.push_back(p);
  return out;
}

}  // namespace

std::string fixtureDictionaryPath() { return std::string(LEXORA_BINARY_DIR) + "/data/dictionary/lxdict.lxd"; }

PageHarness::PageHarness(Screen screen, const std::string& dictionaryPath, NetworkWorker* worker) {
  char pattern[] = "/tmp/lexora-dictpage-XXXXXX";
  device_ = ::mkdtemp(pattern);
  programFolder_ = device_ + "/Program Files/LexoraDict/";
  stdfs::create_directories(programFolder_);
  const bool big = screen == Screen::Big;

  const test::HandsetScreen handset = big ? test::kBigScreen : test::kSmallScreen;
  [[maybe_unused]] bool opened = test::openHeadlessHandset(handset, {.profile = device::profile()});
  res::installResources();
  lexora::test::installPictures(programFolder_, big);
  lexora::test::installPageFiles(programFolder_);

  test::setHandsetProgramValues(programFolder_, handset);
  ProgramValues& v = programValues();
  programConfig() = ConfigRecord{};
  programStats().clear();
  programStats().setStartDate({12, 20});
  gFrame.clear();
  gMain.clear();

  registerClass({.name = "dictpage-main", .proc = mainProc, .background = 0xFFFFFF});
  registerClass({.name = "dictpage-frame", .proc = frameProc, .background = 0xFFFFFF});
  Rect desk = desktopArea();
  main_ = createWindow({.className = "dictpage-main", .style = WS_VISIBLE,
                        .rect = {desk.left, desk.top, desk.right, display::softKeyBarRect().top}});
  frame_ = createWindow({.className = "dictpage-frame", .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                         .rect = getClientRect(main_), .parent = main_});
  v.mainWindow = main_;

  // EXPECT rather than ASSERT, because GoogleTest's fatal checks cannot be used in a constructor;
  // after a failure the set-up goes on.
  EXPECT_TRUE(dictionary_.open(dictionaryPath.empty() ? fixtureDictionaryPath() : dictionaryPath));
  store_ = std::make_unique<WordbookStore>();
  store_->setDirectory(text::toUtf16(programFolder_ + "wordbook"));
  store_->setNotificationWindow(frame_);
  EXPECT_EQ(store_->openStore(), StoreResult::Ok);

  // The page sits below the frame's tab bar, as the frame places it.
  const int unit = v.textHeight + v.spacing;
  Rect pageRect = getClientRect(frame_);
  // The multiplication comes first so that the integer division loses little: a unit of 19 gives
  // 27 and one of 38 gives 54, while 27 / 19 alone would be 1.
  pageRect.top += unit * 27 / 19;
  page_ = std::make_unique<DictionaryPage>();
  page_->setDictionary(&dictionary_);
  page_->setWordbookStore(store_.get());
  if (worker) page_->setNetworkWorker(worker);
  page_->openHistory(text::toUtf16(programFolder_ + "hist.txt"));
  EXPECT_NE(page_->create(frame_, pageRect), kNoWindow);
  page_->show(true);
  setFocus(page_->searchBox().edit());
  pumpFor(0);
}

PageHarness::~PageHarness() {
  // The page was given a plain pointer to the store, so it has to go before the store does.
  page_.reset();
  store_.reset();
  test::closeHeadlessHandset();
  // The main window stored in these values belongs to the handset just closed, so they go back to
  // their defaults.
  programValues() = ProgramValues{};
  std::error_code ignored;
  stdfs::remove_all(device_, ignored);
}

void PageHarness::type(std::u16string_view text) {
  setFocus(page_->searchBox().edit());
  queueText(text);
  pumpFor(0);
  settle();
}

void PageHarness::retype(std::u16string_view text) {
  page_->searchBox().setText(u"");
  // The default 250 ms outlast the box's 200 ms pause, so the clearing is handled as a change of
  // its own before the new keys arrive.
  settle();
  if (!text.empty()) type(text);
}

void PageHarness::settle(unsigned ms) { pumpFor(ms); }

void PageHarness::tapCentre(Hwnd window) {
  Rect r = getClientRect(window);
  Point p = clientToScreen(window, {r.width() / 2, r.height() / 2});
  queuePen(PenAction::Down, p);
  queuePen(PenAction::Up, p);
  pumpFor(0);
}

std::string PageHarness::shownPage() const { return htmlview::pageText(page_->resultView().viewer()); }

std::vector<Posted> PageHarness::frameMessages(std::uint32_t msg) const { return only(gFrame, msg); }
std::vector<Posted> PageHarness::mainMessages(std::uint32_t msg) const { return only(gMain, msg); }

bool PageHarness::waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pumpPending();
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The wait ends early when the queue's descriptor is signalled; the 100 ms cap makes the loop
    // test the condition and the deadline again even when no wake-up comes.
    pollfd wake{wakeFd(), POLLIN, 0};
    ::poll(&wake, 1, 100);
    pumpPending();
  }
  return true;
}

std::string PageHarness::screenshot(const std::string& name) const {
  stdfs::path dir = stdfs::path(LEXORA_BINARY_DIR) / "dictionarypage-shots";
  stdfs::create_directories(dir);
  std::string path = (dir / (name + ".png")).string();
  pumpFor(0);
  display::screenshot(path);
  return path;
}

}  // namespace lexora::test
