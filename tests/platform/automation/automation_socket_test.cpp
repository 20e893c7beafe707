// End to end over the socket: the window thread runs the program's message
// loop while a client thread drives it, reads `tree`, takes a screenshot
// and finally closes the main window the way SIGTERM would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "automation_client.h"
#include "platform/automation.h"
#include "platform/display.h"
#include "platform/image.h"
#include "platform/window.h"

using namespace platform;
namespace au = platform::automation;
namespace fs = std::filesystem;

namespace {

// Drives two small windows whose reactions can be seen from outside: the button changes colour and
// text, the main window logs command ids and renames itself on a timer. The fixture opens the
// headless display, starts the socket and then creates the windows, all on a virtual clock that
// commands such as `wait` move. A client thread collects answers while the test's own thread runs
// the loop. Its last step must be to post WM_CLOSE, because that destroys the main window,
// WM_DESTROY posts the quit message, and only then does runLoop return. The answers are compared
// after the join, so the two threads do not touch them at once.
constexpr gdi::Color kIdle = gdi::rgb(90, 90, 90), kPressed = gdi::rgb(0, 160, 0);
std::vector<unsigned> gCommands;

// The main window: a 1 s one-shot timer renames it; closing ends the loop.
LResult mainProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  switch (msg) {
    case WM_CREATE:
      // Counted in virtual time, so the timer fires only once the client's commands have used up
      // 1000 ms.
      setOneShotTimer(h, 1, 1000);
      return 0;
    case WM_TIMER:
      setWindowText(h, u"timer fired");
      return 0;
    case WM_COMMAND:
      // The low word of wParam holds the command id, here the 40000 from the accelerator table.
      gCommands.push_back(loWord(w));
      return 0;
    case WM_DESTROY:
      // Becomes the return value of runLoop, which the tests compare with 0.
      postQuitMessage(0);
      return 0;
    default:
      return defWindowProc(h, msg, w, l);
  }
}

// A button: grey, green once tapped; its text says what happened to it
// (it asks for tap-and-hold recognition inside its press).
LResult buttonProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  switch (msg) {
    case WM_LBUTTONUP:
      // The user data is the "was tapped" flag that WM_PAINT reads; nothing sets it back, so the
      // button stays green.
      setUserData(h, 1);
      // The release that ends a hold also arrives here, so "held" must be kept or the tree read
      // after `hold` would say "pressed".
      if (getWindowText(h) != u"held") setWindowText(h, u"pressed");
      // The colour depends on the user data, so the new flag shows only after a repaint.
      invalidateRect(h, nullptr);
      return 0;
    case WM_LBUTTONDOWN:
      // Runs while the pen is still down, so the text is already "held" when WM_LBUTTONUP looks at
      // it.
      if (waitForHold(h)) setWindowText(h, u"held");
      return 0;
    case WM_PAINT: {
      PaintScope paint(h);
      paint.dc().fillRect(getClientRect(h), getUserData(h) ? kPressed : kIdle);
      return 0;
    }
    default:
      return defWindowProc(h, msg, w, l);
  }
}

class Socket : public ::testing::Test {
protected:
  void SetUp() override {
    resetWindowSystem();
    useVirtualClock(true);
    gCommands.clear();
    // The process id keeps test programs that run at the same time out of each other's
    // directories.
    dir = fs::temp_directory_path() / ("lexora-auto-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "auto.sock").string();
    ASSERT_TRUE(display::open({240, 320, 96, display::Kind::Headless, 0}));
    ASSERT_TRUE(au::start(path));
    ASSERT_TRUE(registerClass({"main", mainProc, 0, 0xFFFFFF}));
    ASSERT_TRUE(registerClass({"button", buttonProc, 0, {}}));
    CreateArgs a;
    a.className = "main";
    a.style = WS_VISIBLE;
    a.text = u"Lexora词典";
    main = createWindow(a);
    a.className = "button";
    a.parent = main;
    a.style = WS_VISIBLE | WS_CHILD;
    // Relative to the main window's client area, which begins 26 pixels down the screen. The tree
    // therefore reports y from 20 + 26 = 46 to 70 + 26 = 96, and a tap at screen point (30, 60)
    // lands on the button.
    a.rect = {20, 20, 120, 70};
    a.id = 1;
    a.text = u"Press";
    button = createWindow(a);
  }
  void TearDown() override {
    // The socket goes first, so no command can reach a display or window that is being taken down.
    au::stop();
    au::clearProviders();
    display::close();
    resetWindowSystem();
    fs::remove_all(dir);
  }
  // Runs the program's loop (with its accelerators) until it quits.
  int runLoop() {
    const Accelerator table[] = {{FVIRTKEY | FCONTROL, 'Q', 40000}};
    // The filter sees the messages before they are dispatched; Ctrl+Q reaches the main window as
    // WM_COMMAND 40000.
    return runMessageLoop([this, &table](const Msg& m) { return translateAccelerator(main, table, m); });
  }
  fs::path dir;
  std::string path;
  Hwnd main{}, button{};
};

TEST_F(Socket, DriveThroughTheSocketThenCloseTheMainWindow) {
  std::vector<std::string> answers;
  std::string shot = (dir / "shot.png").string();
  std::thread client([&] {
    autotest::Client c(path);
    ASSERT_TRUE(c.connected());
    answers.push_back(c.ask("tree", true));
    answers.push_back(c.ask("tap 30 60"));
    answers.push_back(c.ask("tree", true));
    answers.push_back(c.ask("hold 30 60"));
    answers.push_back(c.ask("tree", true));
    // With the 500 ms of the hold this makes 999 ms, one short of the timer; the `wait 1` below
    // completes the 1000.
    answers.push_back(c.ask("wait 499"));
    answers.push_back(c.ask("tree", true));
    answers.push_back(c.ask("wait 1"));
    answers.push_back(c.ask("tree", true));
    answers.push_back(c.ask("key ctrl+q"));
    answers.push_back(c.ask("screenshot " + shot));
    answers.push_back(c.ask("html 6030"));
    postMessage(main, WM_CLOSE, 0, 0);  // as the platform does on SIGTERM
  });
  int code = runLoop();
  client.join();
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(isWindow(main));
  ASSERT_EQ(answers.size(), 12u);
  std::string b = std::to_string(static_cast<unsigned>(button));
  EXPECT_NE(answers[0].find("  " + b + " button id=1 rect=20,46,120,96 visible=1 enabled=1 focused=0 text=\"Press\"\n"),
            std::string::npos)
      << answers[0];
  EXPECT_NE(answers[0].find("text=\"Lexora词典\""), std::string::npos);
  EXPECT_EQ(answers[1], "ok\n");
  EXPECT_NE(answers[2].find("text=\"pressed\""), std::string::npos) << "the tap was handled before the answer";
  EXPECT_EQ(answers[3], "ok\n");
  EXPECT_NE(answers[4].find("text=\"held\""), std::string::npos);
  EXPECT_EQ(answers[5], "ok\n");
  EXPECT_EQ(answers[6].find("timer fired"), std::string::npos)
      << "time moves only as far as the test lets it (hold 500 + wait 499)";
  EXPECT_NE(answers[8].find("text=\"timer fired\""), std::string::npos);
  EXPECT_EQ(answers[9], "ok\n");
  EXPECT_EQ(gCommands, (std::vector<unsigned>{40000})) << "the accelerator of the program's loop";
  EXPECT_EQ(answers[10], "ok\n");
  EXPECT_EQ(answers[11], "error not available\n");

  auto png = image::loadFile(shot);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->pixel(30, 60), kPressed);
  // x = 10 lies left of the button, which starts at x = 20, so the main window's white background
  // shows there.
  EXPECT_EQ(png->pixel(10, 60), gdi::kWhite);
}

TEST_F(Socket, BadInputOverTheSocketGetsErrorsAndTheLoopGoesOn) {
  std::vector<std::string> answers;
  std::thread client([&] {
    {
      autotest::Client early(path);
      // The socket must survive an answer that has nobody left to read it; the second client
      // proves that it still serves.
      early.sendRaw("wait 100\n");  // leaves before its answer comes
    }
    autotest::Client c(path);
    ASSERT_TRUE(c.connected());
    // No newline is sent here, so the text of the next ask belongs to the same overlong line and
    // both together get one error. The command after that is read normally.
    c.sendRaw(std::string(au::kMaxLine + 10, 'x'));
    answers.push_back(c.ask("rest of the long line"));
    answers.push_back(c.ask("tap 30"));
    c.sendRaw("tap 30 60\r\nwait 10\n");  // two at once, CR LF accepted
    c.shutdownSending();                     // answers still come after this
    answers.push_back(c.readLine());
    answers.push_back(c.readLine());
    postMessage(main, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(runLoop(), 0);
  client.join();
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0].rfind("error line too long", 0), 0u) << answers[0];
  EXPECT_EQ(answers[1], "error usage: tap X Y\n");
  EXPECT_EQ(answers[2], "ok\n");
  EXPECT_EQ(answers[3], "ok\n");
}

TEST_F(Socket, StartRefusesAPathThatIsNotASocket) {
  // SetUp has already started the socket, so it must be stopped before start can be tried with
  // other paths.
  au::stop();
  std::string file = (dir / "plain.txt").string();
  { std::FILE* f = std::fopen(file.c_str(), "w"); std::fputs("keep", f); std::fclose(f); }
  EXPECT_FALSE(au::start(file));
  EXPECT_TRUE(fs::exists(file)) << "left alone";
  // 200 characters do not fit in a Unix socket address, whose path field has 108 bytes on Linux.
  EXPECT_FALSE(au::start(std::string(200, 'a')));
  EXPECT_TRUE(au::start(path)) << "a stale socket file is replaced";
  // TearDown calls stop once more, so stop must also accept being called when nothing is running.
  au::stop();
  EXPECT_FALSE(fs::exists(path)) << "removed on stop";
}

}  // namespace
