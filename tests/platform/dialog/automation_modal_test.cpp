// Over the automation socket, as end-to-end checks drive the program: the
// right soft key opens the popup, `key Escape` closes it and a message box,
// `menu` chooses, `tree` shows password boxes as '*'s, `items` a list and
// `launched` the message editor's command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/automation/automation_client.h"
#include "platform/automation.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/menubar.h"
#include "platform/resource.h"
#include "platform/shell.h"
#include "support/HeadlessHandset.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr int kMenu = 9146;
// The client's `menu` commands spell these ids out as numbers, so a change here has to be made in
// those strings too.
constexpr int kAsk = 32780, kRecommend = 32778, kExit = 32773;
// Set by mainProc when the message box returns. SetUp puts it back to 0, so an answer left by an
// earlier test cannot pass for a new one.
int gAnswer = 0;

// The message box blocks inside this procedure and runs its own loop, so gAnswer is set only once
// the box has closed. The exit command posts the quit message that ends runMessageLoop() in the
// test. Each message still goes on to defWindowProc afterwards.
LResult mainProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_COMMAND && loWord(w) == kAsk)
    gAnswer = dialog::messageBox(h, u"您是否确定要清空流量统计？", u"请确认", dialog::MB_YESNO);
  if (msg == WM_COMMAND && loWord(w) == kRecommend)
    shell::launch(u"tmail.exe", u"-service \"SMS\" -to \"\" -body \"试试吧\"");
  if (msg == WM_COMMAND && loWord(w) == kExit) postQuitMessage(0);
  return defWindowProc(h, msg, w, l);
}

// Sets up a booted device, a small screen, the automation socket and a main window with a password
// box, a list and a menu bar. Tests reach all this either through the socket or by calling
// automation::runCommand directly.
class Modal : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart; remove_all clears what an
    // earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("lexora-modal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Booting comes before the handset opens, because the handset is given the profile that boot()
    // has read.
    ASSERT_TRUE(device::boot(true, dir.string()));
    automation::clearProviders();
    ASSERT_TRUE(lexora::test::openHeadlessHandset(lexora::test::kSmallScreen, {.profile = device::profile()}));
    ASSERT_TRUE(automation::start((dir / "auto.sock").string()));
    ASSERT_TRUE(registerClass({.name = "main", .proc = mainProc, .background = 0xFFFFFF}));
    main = createWindow({.className = "main", .text = u"Lexora词典", .style = WS_VISIBLE, .rect = {0, 26, 240, 294}});
    createWindow({.className = controls::kEditClass, .text = u"secret", .style = WS_CHILD | WS_VISIBLE | controls::ES_PASSWORD,
                  .rect = {10, 10, 200, 40}, .parent = main, .id = 9001});
    Hwnd list = createWindow({.className = controls::kListBoxClass, .style = WS_CHILD | WS_VISIBLE,
                              .rect = {10, 50, 200, 150}, .parent = main, .id = 6003});
    const std::u16string word = u"词典";
    sendMessage(list, controls::LB_ADDSTRING, 0, reinterpret_cast<LParam>(word.c_str()));
    // The first entry has a command of its own and sits on the left key. The second has items
    // instead, so the right key opens them as a popup.
    resource::registerMenu({.id = kMenu,
                            .items = {{.command = 32808, .text = u"最小化"},
                                      {.text = u"菜单",
                                       .items = {{.command = kRecommend, .text = u"推荐给好友"},
                                                 {.command = kAsk, .text = u"流量统计"},
                                                 {.command = kExit, .text = u"退出"}}}}});
    bar = menubar::create(main, kMenu);
    ASSERT_NE(bar, kNoWindow);
    gAnswer = 0;
  }
  void TearDown() override {
    // The socket lies inside dir, so the server stops before the folder is removed.
    automation::stop();
    automation::clearProviders();
    shell::resetShell();
    lexora::test::closeHeadlessHandset();
    fs::remove_all(dir);
  }
  fs::path dir;
  Hwnd main{};
  Hwnd bar{};
};

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

TEST_F(Modal, SoftKeysEscapeAndMenuDriveThePopupAndTheMessageBox) {
  std::vector<std::string> a;
  // Each ask() waits for its reply, which only the message loop on the main thread can give, so
  // the client needs a thread of its own. The thread alone writes to `a`, and the test reads it
  // after join(), so no lock is needed.
  std::thread client([&] {
    autotest::Client c((dir / "auto.sock").string());
    ASSERT_TRUE(c.connected());
    a.push_back(c.ask("softkey right"));      // 0: the popup opens
    // The second argument is true for commands whose reply runs over several lines up to a single
    // ".".
    a.push_back(c.ask("tree", true));         // 1
    a.push_back(c.ask("key Escape"));         // 2: and closes
    a.push_back(c.ask("tree", true));         // 3
    // This reply has to arrive while the box is still open: the client sends the Escape that
    // closes it only afterwards.
    a.push_back(c.ask("menu 32780"));         // 4: the message box opens
    a.push_back(c.ask("tree", true));         // 5
    a.push_back(c.ask("key Escape"));         // 6: closed: No
    a.push_back(c.ask("menu 32778"));         // 7
    a.push_back(c.ask("launched", true));     // 8
    a.push_back(c.ask("items 6003", true));   // 9
    c.sendRaw("menu 32773\n");               // quit: the loop ends before it could answer
  });
  // The loop must run before join(); the other way round, the client would wait for replies that
  // nobody sends.
  runMessageLoop();
  client.join();
  // The checks below use fixed indexes, so a missing reply has to stop the test here.
  ASSERT_EQ(a.size(), 10u);
  EXPECT_EQ(a[0], "ok\n");
  // The blanks around the name make it match as a whole word in the tree's line.
  EXPECT_TRUE(has(a[1], " menu_popup ")) << a[1];
  EXPECT_TRUE(has(a[1], "text=\"******\"")) << "the password box: " << a[1];
  EXPECT_FALSE(has(a[1], "secret"));
  EXPECT_EQ(a[2], "ok\n");
  EXPECT_FALSE(has(a[3], " menu_popup ")) << a[3];
  EXPECT_TRUE(has(a[5], " Dialog ")) << a[5];
  EXPECT_TRUE(has(a[5], "请确认"));
  EXPECT_EQ(gAnswer, dialog::IDNO);
  // Program and arguments are joined by one blank and shown in quotes, with each quote inside
  // written as \".
  EXPECT_EQ(a[8], "ok\n\"tmail.exe -service \\\"SMS\\\" -to \\\"\\\" -body \\\"试试吧\\\"\"\n.\n");
  // -1 stands for no selected row: the word was added but never chosen.
  EXPECT_EQ(a[9], "ok selected=-1\n词典\n.\n");
  // Launching the message editor also leaves a numbered file in the outbox of the device folder.
  EXPECT_TRUE(fs::exists(dir / "outbox" / "0001.txt"));
}

// No client thread here: runCommand answers on the calling thread, so each result can be checked
// at once.
TEST_F(Modal, MenuCommandFollowsTheLivePopup) {
  menu::Hmenu popup = menu::menuBarPopup(bar);
  ASSERT_NE(popup, menu::kNoMenu);
  // menuBarPopup gives the bar's own popup, not a copy. The item is greyed there, and the `menu`
  // command has to respect that state rather than the registered resource.
  menu::enableMenuItem(popup, kRecommend, menu::MF_BYCOMMAND | menu::MF_GRAYED);
  EXPECT_EQ(automation::runCommand("menu 32778").rfind("error", 0), 0u) << "a greyed item cannot be chosen";
  // The refusal must also keep the command from reaching mainProc, which would have launched the
  // editor.
  EXPECT_TRUE(shell::launches().empty());
  menu::enableMenuItem(popup, kRecommend, menu::MF_BYCOMMAND | menu::MF_ENABLED);
  EXPECT_EQ(automation::runCommand("menu 32778"), "ok\n");
  // An item the owner added to its popup can be chosen too.
  menu::appendMenu(popup, menu::MF_STRING, 32867, u"添加到单词本");
  EXPECT_EQ(automation::runCommand("menu 32867"), "ok\n");
  EXPECT_EQ(automation::runCommand("menu 32808"), "ok\n");  // the left key
}

}  // namespace
