// Start-up of the whole program in this process, on the headless screen of a
// temporary handset: the measurements, the layout table, the main window with
// its menu bar, and the files written at the end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "app/Frame.h"
#include "app/Startup.h"
#include "files/ConfigRecord.h"
#include "files/ProgramValues.h"
#include "files/QueryHistory.h"
#include "files/UsageStats.h"
#include "files/WordbookSettings.h"
#include "platform/device.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/instance.h"
#include "platform/menubar.h"
#include "platform/text.h"
#include "platform/window.h"
#include "startup/PrivateMounts.h"
#include "support/DelayedCall.h"
#include "ui/NoticePopup.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform;

class Handset {
public:
  Handset(int width, int height, int dpi) : screen_(width, height, gdi::kWhite) {
    char tmpl[] = "/tmp/lexora-startup-XXXXXX";
    folder_ = mkdtemp(tmpl);
    stdfs::create_directories(programFolder());
    device::Profile profile;
    profile.screenWidth = width;
    profile.screenHeight = height;
    profile.dpi = profile.legacyDpi = dpi;
    device::setProfile(profile, true);
    gdi::setSystemDpi(dpi);
    restart();
  }
  // A fresh window system, as a new process has.
  void restart() {
    resetWindowSystem();
    useVirtualClock(true);
    setScreenSurface(&screen_);
    setDesktopArea({0, 26 * device::logicalDpi() / 96, screen_.width(), screen_.height()});
  }
  ~Handset() {
    resetWindowSystem();
    stdfs::remove_all(folder_);
  }
  std::string programFolder() const { return folder_ + "/Program Files/LexoraDict/"; }
  lexora::StartupOptions options() const {
    return {.programDirectory = text::toUtf16(programFolder()), .deviceFolder = folder_};
  }
  const std::string& folder() const { return folder_; }

private:
  gdi::Surface screen_;
  std::string folder_;
};

// Closes the program as the user's "退出" does and lets it end.
int quitAndFinish() {
  sendMessage(lexora::programValues().mainWindow, WM_COMMAND, 32773, 0);
  int code = lexora::runMainLoop();
  lexora::finishProgram();
  return code;
}

TEST(Startup, MeasuresTheScreenAndChoosesTheSizeClass) {
  struct Case {
    int width, height, dpi;
    int spacing;
    bool big;
    int wordRowHeight, cornerRadius, popupIconWidth;
  };
  const Case cases[] = {
      {240, 320, 96, 5, false, 20, 2, 36},
      {320, 480, 128, 5, false, 20, 2, 36},  // 320 counts as small
      {480, 640, 192, 9, true, 40, 7, 80},
      {640, 480, 192, 9, true, 40, 7, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Handset handset(c.width, c.height, c.dpi);
    int exitCode = -1;
    ASSERT_TRUE(lexora::startProgram(nullptr, handset.options(), exitCode));
    const lexora::ProgramValues& v = lexora::programValues();
    EXPECT_EQ(v.screenWidth, c.width);
    EXPECT_EQ(v.screenHeight, c.height);
    EXPECT_EQ(v.spacing, c.spacing);
    EXPECT_EQ(v.bigScreen, c.big);
    EXPECT_EQ(v.metrics.WordRowHeight, c.wordRowHeight);
    EXPECT_EQ(v.metrics.CornerRadius, c.cornerRadius);
    EXPECT_EQ(v.metrics.PopupIconWidth, c.popupIconWidth);
    EXPECT_EQ(v.textHeight, gdi::defaultFont(c.dpi).height());
    EXPECT_EQ(text::toUtf8(v.programDirectory), handset.programFolder());

    // The menu bar sits along the bottom; the main window ends above it.
    ASSERT_NE(v.menuBar, kNoWindow);
    EXPECT_EQ(v.menuBarRect.bottom, c.height);
    EXPECT_EQ(getWindowRect(v.mainWindow).bottom, v.menuBarRect.top);
    EXPECT_EQ(getWindowText(v.mainWindow), u"Lexora词典");
    EXPECT_NE(getDlgItem(v.mainWindow, 2009), kNoWindow);  // the frame

    EXPECT_EQ(quitAndFinish(), 0);
  }
}

TEST(Startup, AFirstRunLeavesSettingsAndStatisticsWithOneLaunch) {
  Handset handset(480, 640, 192);
  int exitCode = -1;
  ASSERT_TRUE(lexora::startProgram(nullptr, handset.options(), exitCode));
  EXPECT_EQ(quitAndFinish(), 0);

  auto config = fs::readFile(handset.programFolder() + "config");
  auto stat = fs::readFile(handset.programFolder() + "stat");
  ASSERT_TRUE(config && stat);
  EXPECT_EQ(config->size(), 208u);
  ASSERT_EQ(stat->size(), 576u);
  EXPECT_EQ(std::string(stat->data(), 4), std::string("\x01\x00\x00\x00", 4));  // launches

  // A second run counts one more.
  handset.restart();
  ASSERT_TRUE(lexora::startProgram(nullptr, handset.options(), exitCode));
  EXPECT_EQ(quitAndFinish(), 0);
  stat = fs::readFile(handset.programFolder() + "stat");
  EXPECT_EQ(std::string(stat->data(), 4), std::string("\x02\x00\x00\x00", 4));
}

TEST(Startup, ASecondCopyEndsAtOnceWithoutTouchingTheFiles) {
  Handset handset(480, 640, 192);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t running = fork();
  if (running == 0) {
    // The running copy: holds the lock until it is asked to come forward.
    std::atomic<bool> asked{false};
    instance::becomePrimary(handset.folder(), "LEXORADICT", [&] { asked = true; });
    (void)!write(ready[1], "r", 1);
    for (int i = 0; i < 500 && !asked; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    _exit(asked ? 0 : 1);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  int exitCode = -1;
  EXPECT_FALSE(lexora::startProgram(nullptr, handset.options(), exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(getTopLevelWindows().empty());
  EXPECT_FALSE(stdfs::exists(handset.programFolder() + "config"));
  EXPECT_FALSE(stdfs::exists(handset.programFolder() + "stat"));
  int status = -1;
  waitpid(running, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the running copy was not asked to come forward";
  close(ready[0]);
  close(ready[1]);
}

TEST(Startup, MinimiseHidesTheProgramAndALaterLaunchBringsItBack) {
  Handset handset(480, 640, 192);
  int exitCode = -1;
  ASSERT_TRUE(lexora::startProgram(nullptr, handset.options(), exitCode));
  const lexora::ProgramValues& v = lexora::programValues();
  menubar::pressKey(v.menuBar, 0);  // "最小化"
  pumpPending();
  EXPECT_FALSE(isWindowVisible(v.mainWindow));
  EXPECT_FALSE(isWindowVisible(v.menuBar));
  // What a second launch asks the running copy to do.
  showWindow(v.mainWindow, SW_SHOW);
  EXPECT_TRUE(isWindowVisible(v.menuBar));
  EXPECT_EQ(quitAndFinish(), 0);
}

TEST(Startup, CtrlQClosesTheProgram) {
  Handset handset(480, 640, 192);
  int exitCode = -1;
  ASSERT_TRUE(lexora::startProgram(nullptr, handset.options(), exitCode));
  queueKey(VK_CONTROL, true);
  queueKey('Q', true);
  queueKey('Q', false);
  queueKey(VK_CONTROL, false);
  EXPECT_EQ(lexora::runMainLoop(), 0);
  lexora::finishProgram();
  EXPECT_TRUE(stdfs::exists(handset.programFolder() + "stat"));
}

// Leftovers of saves cut short in an earlier run, under the program's own
// names (and the start page and logo the settings name), go at start-up;
// every other name stays.
TEST(Startup, ClearsWhatCutSavesOfItsOwnFilesLeft) {
  Handset handset(480, 640, 192);
  const std::string dir = handset.programFolder();
  stdfs::create_directories(dir + "img");
  lexora::ConfigRecord config;
  config.setStartPageName(u"start7.htm");
  config.setLogoName(u"logo7.png");
  ASSERT_TRUE(lexora::saveConfig(text::toUtf16(dir), config));
  const char* leftovers[] = {"config.tmp31337-0", "stat.tmp2-14", "hist.txt.tmp9-1", "wbconf.tmp4-4",
                             "audio.mp3.tmp5-2", "start7.htm.tmp6-0", "img/logo7.png.tmp7-3"};
  const char* others[] = {"index.htm.tmp6-0", "img/okicon.png.tmp1-2", "img/start7.htm.tmp6-0", "logo7.png.tmp7-3",
                          "config.tmp", "config.tmp1-x", "lxdict.lxd.tmp3-3", "wordbook.tmp1-1"};
  for (const char* name : leftovers) std::ofstream(dir + name) << "cut";
  for (const char* name : others) std::ofstream(dir + name) << "keep";

  int exitCode = -1;
  ASSERT_TRUE(lexora::startProgram(nullptr, handset.options(), exitCode));
  for (const char* name : leftovers) EXPECT_FALSE(stdfs::exists(dir + name)) << name;
  for (const char* name : others) EXPECT_EQ(fs::readFile(dir + name), "keep") << name;
  EXPECT_EQ(quitAndFinish(), 0);
}

// The files of a run as bytes, by name.
std::map<std::string, std::string> programFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"config", "stat", "hist.txt", "wbconf"}) files[name] = fs::readFile(dir + name).value_or("<none>");
  return files;
}

// Fills the file system under `dir` until it takes no more.
void fillUp(const std::string& dir) {
  std::ofstream filler(dir + "filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (filler.write(block.data(), block.size()) && filler.flush()) {
  }
}

// A program folder that takes no writes (read-only, or full): start-up says
// so on the screen, and at the end every file keeps the bytes it had. Real
// storage: a read-only bind mount and a full tmpfs in a mount namespace of
// this test's own.
TEST(Startup, StorageThatTakesNoWritesIsToldAndKeepsEveryFile) {
  if (!lexora::test::enterPrivateMounts()) GTEST_SKIP() << "this machine allows no mount namespace of a test's own";
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full storage" : "read-only storage");
    Handset handset(480, 640, 192);
    const std::string dir = handset.programFolder();
    std::optional<lexora::test::FolderMount> small;
    if (full) {
      small.emplace(lexora::test::FolderMount::smallTmpfs(dir, 1 << 20));
      ASSERT_TRUE(small->ok());
    }
    // What earlier runs left: a history and the wordbook's own order.
    lexora::QueryHistory history;
    history.add(u"apple", u"<html><body>apple</body></html>");
    std::ofstream(dir + "hist.txt", std::ios::binary) << history.serialize();
    lexora::WordbookSettings settings;
    settings.values = {0, 0, 7, 8, 9};
    ASSERT_TRUE(lexora::saveWordbookSettings(text::toUtf16(dir), settings));
    int exitCode = -1;
    ASSERT_TRUE(lexora::startProgram(nullptr, handset.options(), exitCode));
    EXPECT_EQ(quitAndFinish(), 0);
    const auto before = programFiles(dir);
    ASSERT_EQ(before.at("stat").size(), 576u);

    std::optional<lexora::test::FolderMount> readOnly;
    if (full) {
      fillUp(dir);
    } else {
      readOnly.emplace(lexora::test::FolderMount::readOnly(dir));
      ASSERT_TRUE(readOnly->ok());
    }
    handset.restart();
    ASSERT_TRUE(lexora::startProgram(nullptr, handset.options(), exitCode));
    std::u16string shown;
    int kind = -1;
    lexora::test::runAt(100, [&] {
      shown = lexora::noticePopup().text();
      kind = lexora::noticePopup().kind();
      if (lexora::noticePopup().isOpen()) menubar::chooseCommand(32876);  // "确定"
    });
    pumpFor(500);
    EXPECT_EQ(shown, u"存储空间已满或只读，设置和记录无法保存");
    EXPECT_EQ(kind, lexora::NoticePopup::Error);
    // The run changes what the files would hold, then ends.
    lexora::dictionaryPage().history().add(u"banana", u"<html><body>banana</body></html>");
    lexora::programStats().increment(lexora::StatCounter::UserInput);
    EXPECT_EQ(quitAndFinish(), 0);
    EXPECT_EQ(programFiles(dir), before);
    for (const std::string& name : fs::list(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

}  // namespace
