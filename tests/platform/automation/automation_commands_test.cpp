// Automation commands run directly (as the socket would run them): their
// effects on windows, the answer formats, the providers, and the defined
// error for every malformed command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/automation.h"
#include "platform/display.h"
#include "platform/window.h"

using namespace platform;
namespace au = platform::automation;
namespace fs = std::filesystem;

namespace {

// entryProc is a plain function without access to the fixture, so it records into globals. SetUp
// empties both lists after creating the windows, which keeps creation messages out of the counts.
std::vector<std::uint32_t> gMessages;
std::vector<unsigned> gCommands;

// Records what it gets; keeps typed characters in its text.
LResult entryProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  gMessages.push_back(msg);
  if (msg == WM_CHAR) {
    std::u16string t = getWindowText(h);
    // Character 8 is the backspace and removes the last unit; other characters, control characters
    // included, are appended. WM_CHAR ends here and does not reach defWindowProc.
    if (w == 8) {
      if (!t.empty()) t.pop_back();
    } else {
      t += static_cast<char16_t>(w);
    }
    setWindowText(h, t);
    return 0;
  }
  // The tap test depends on this: the press is what gives the window the focus.
  if (msg == WM_LBUTTONDOWN) setFocus(h);
  if (msg == WM_COMMAND) gCommands.push_back(loWord(w));
  return defWindowProc(h, msg, w, l);
}

class Commands : public ::testing::Test {
protected:
  void SetUp() override {
    resetWindowSystem();
    // With the virtual clock, hold and wait advance the time by an exact amount, so tests can
    // compare nowMs() for equality.
    useVirtualClock(true);
    ASSERT_TRUE(display::open({240, 320, 96, display::Kind::Headless, 0}));
    ASSERT_TRUE(registerClass({"entry", entryProc, 0, 0xFFFFFF}));
    CreateArgs a;
    a.className = "entry";
    a.style = WS_VISIBLE;
    a.text = u"main";
    // main has to exist first, since its handle becomes the parent of entry, which is made from
    // the same CreateArgs with the child style, an id and a rectangle added.
    main = createWindow(a);
    a.parent = main;
    a.style = WS_VISIBLE | WS_CHILD;
    a.rect = {10, 10, 110, 40};
    a.id = 5;
    a.text = u"say \"hi\"\n";
    entry = createWindow(a);
    gMessages.clear();
    gCommands.clear();
  }
  void TearDown() override {
    // Providers may hold a pointer to this fixture, as the tree text provider does, so they are
    // removed before it is destroyed.
    au::clearProviders();
    display::close();
    resetWindowSystem();
  }
  Hwnd main{}, entry{};
};

TEST_F(Commands, TreeListsEveryWindowWithItsState) {
  setFocus(entry);
  // Rectangles are in screen coordinates: main starts at y = 26, so the child's 10,10,110,40 shows
  // as 10,36,110,66. The child is indented by two blanks, and the quotes and newline in its text
  // are escaped so that each window keeps to one line. A lone dot ends the answer.
  std::string expected = "ok\n" + std::to_string(static_cast<unsigned>(main)) +
                         " entry id=0 rect=0,26,240,320 visible=1 enabled=1 focused=0 text=\"main\"\n  " +
                         std::to_string(static_cast<unsigned>(entry)) +
                         " entry id=5 rect=10,36,110,66 visible=1 enabled=1 focused=1 text=\"say \\\"hi\\\"\\n\"\n.\n";
  EXPECT_EQ(au::runCommand("tree"), expected);
  // A provider replaces the text of the windows it answers for; nullopt leaves a window its own
  // text.
  au::addTreeTextProvider([this](Hwnd h) -> std::optional<std::u16string> {
    if (h == entry) return u"***";
    return std::nullopt;
  });
  EXPECT_NE(au::runCommand("tree").find("text=\"***\""), std::string::npos);
}

TEST_F(Commands, TapTypeAndKeysReachTheFocusedWindow) {
  // Taps use screen coordinates too: 20,40 lies within 10,36,110,66, so entry gets the press and
  // takes the focus.
  EXPECT_EQ(au::runCommand("tap 20 40"), "ok\n");
  EXPECT_EQ(getFocus(), entry);
  setWindowText(entry, u"");
  // One blank separates the command from its text. The second blank already belongs to the text,
  // as does the one at the end.
  EXPECT_EQ(au::runCommand("type  a b 词 "), "ok\n");
  EXPECT_EQ(getWindowText(entry), u" a b 词 ") << "every character, blanks included";
  EXPECT_EQ(au::runCommand("key BackSpace"), "ok\n");
  EXPECT_EQ(getWindowText(entry), u" a b 词");
  gMessages.clear();
  // Two keys go down, one character is typed and two keys come up. Other messages are filtered out
  // before the order is compared.
  EXPECT_EQ(au::runCommand("key ctrl+a"), "ok\n");
  std::vector<std::uint32_t> keys;
  for (auto m : gMessages)
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR) keys.push_back(m);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP}));
  EXPECT_EQ(getWindowText(entry), std::u16string(u" a b 词") + u'\x01') << "ctrl+a types its control character";
}

TEST_F(Commands, EscapeClosesTheActiveDialogElseIsAKey) {
  setFocus(entry);
  gMessages.clear();
  EXPECT_EQ(au::runCommand("key Escape"), "ok\n");
  EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), WM_KEYDOWN), 1) << "no dialog: a key";
  EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), WM_CLOSE), 0);
  CreateArgs d;
  d.className = "entry";
  d.parent = main;  // owned: a dialog
  d.style = WS_VISIBLE;
  Hwnd dialog = createWindow(d);
  // Guards the rest of the test: Escape goes by the active window, so the dialog must have become
  // active for it to be the one closed.
  ASSERT_EQ(getActiveWindow(), dialog);
  gMessages.clear();
  EXPECT_EQ(au::runCommand("key Escape"), "ok\n");
  EXPECT_FALSE(isWindow(dialog)) << "closed by its close message";
  EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), WM_KEYDOWN), 0);
  EXPECT_EQ(getActiveWindow(), main);
}

TEST_F(Commands, HoldDragAndWaitMoveTheClock) {
  std::uint64_t t0 = nowMs();
  EXPECT_EQ(au::runCommand("hold 20 40"), "ok\n");
  EXPECT_EQ(nowMs() - t0, static_cast<std::uint64_t>(kHoldMs));
  EXPECT_NE(std::find(gMessages.begin(), gMessages.end(), WM_PENHOLD), gMessages.end());
  gMessages.clear();
  // The drag arrives as eight moves and must not turn into a hold, although it starts at the same
  // point as the hold above.
  EXPECT_EQ(au::runCommand("drag 20 40 100 60"), "ok\n");
  EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), WM_MOUSEMOVE), 8);
  EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), WM_PENHOLD), 0);
  t0 = nowMs();
  EXPECT_EQ(au::runCommand("wait 250"), "ok\n");
  EXPECT_EQ(nowMs() - t0, 250u);
}

TEST_F(Commands, SoftKeysAndMenuCommands) {
  // With no soft keys set up, both commands answer with an error of their own.
  EXPECT_EQ(au::runCommand("softkey left"), "error soft key not available\n");
  EXPECT_EQ(au::runCommand("menu 32773"), "error no menu bar\n");
  std::vector<display::SoftKey> pressed;
  display::setSoftKeyHandler([&](Hwnd, display::SoftKey k) { pressed.push_back(k); });
  // The two flags enable the left key and disable the right one, so one setup shows both answers.
  display::setSoftKeys(main, u"最小化", u"菜单", true, false);
  EXPECT_EQ(au::runCommand("softkey left"), "ok\n");
  EXPECT_EQ(au::runCommand("softkey right"), "error soft key not available\n") << "disabled";
  EXPECT_EQ(pressed, (std::vector<display::SoftKey>{display::SoftKey::Left}));
  // With no menu handler set, the id goes as WM_COMMAND to main, which owns the soft keys, and
  // entryProc notes its low word.
  EXPECT_EQ(au::runCommand("menu 32773"), "ok\n");
  EXPECT_EQ(gCommands, (std::vector<unsigned>{32773})) << "WM_COMMAND to the soft keys' owner";
  // Once a handler is set, its return value decides: true for 32774 gives ok, false for 1 gives
  // the error.
  au::setMenuHandler([](int id) { return id == 32774; });
  EXPECT_EQ(au::runCommand("menu 32774"), "ok\n");
  EXPECT_EQ(au::runCommand("menu 1"), "error no such command\n");
  // The handler is global, so it is taken out for the tests that follow.
  au::setMenuHandler(nullptr);
}

TEST_F(Commands, ProvidersAnswerHtmlItemsAndLaunched) {
  // With no provider registered the answer is "not available"; a registered provider that returns
  // nullopt gives "no such control" instead.
  EXPECT_EQ(au::runCommand("html 6030"), "error not available\n");
  EXPECT_EQ(au::runCommand("items 1"), "error not available\n");
  EXPECT_EQ(au::runCommand("launched"), "error not available\n");
  au::addHtmlProvider([](int id) -> std::optional<std::string> {
    if (id != 6030) return std::nullopt;
    return "<p>\n.dot\n..two\n.\nend";
  });
  au::addItemsProvider([](int id) -> std::optional<au::Items> {
    if (id != 1) return std::nullopt;
    return au::Items{{u"apple", u"香蕉", u".hidden"}, 1};
  });
  au::setLaunchedProvider([] { return std::vector<std::string>{"iexplore.exe http://x.test/?a=\"b\""}; });
  // A content line that begins with a dot gets one more, so a lone dot can only mean the end: .dot
  // becomes ..dot, and a line of one dot becomes two. The last content line had no newline and
  // gets one.
  EXPECT_EQ(au::runCommand("html 6030"), "ok\n<p>\n..dot\n...two\n..\nend\n.\n");
  EXPECT_EQ(au::runCommand("html 1"), "error no such control\n");
  // The second member of Items becomes the selected index, and items get the same extra dot as
  // HTML lines.
  EXPECT_EQ(au::runCommand("items 1"), "ok selected=1\napple\n香蕉\n..hidden\n.\n");
  // Each launched entry is written as a quoted JSON string, so the quotes inside it are escaped.
  EXPECT_EQ(au::runCommand("launched"), "ok\n\"iexplore.exe http://x.test/?a=\\\"b\\\"\"\n.\n");
}

TEST_F(Commands, MalformedCommandsGetADefinedError) {
  struct Case {
    const char* line;
    const char* answerStart;
  };
  // The cases cover too few and too many arguments, words where numbers belong and numbers out of
  // range: 99999999999 does not fit a 32-bit int, 600001 is just over ten minutes in milliseconds
  // and 70000 is above 65535. tree takes no argument, so "tree extra" counts as an unknown
  // command.
  const Case cases[] = {
      {"", "error empty command"},
      {"   ", "error empty command"},
      {"bogus 1 2", "error unknown command \"bogus\""},
      {"tap 1", "error usage: tap X Y"},
      {"tap a b", "error usage: tap X Y"},
      {"tap 1 2 3", "error usage: tap X Y"},
      {"tap 1 99999999999", "error usage: tap X Y"},
      {"hold", "error usage: hold X Y"},
      {"drag 1 2 3", "error usage: drag"},
      {"key", "error usage: key NAME"},
      {"key Nope", "error unknown key Nope"},
      {"key ctrl+1", "error unknown key"},
      {"wait -1", "error usage: wait MS"},
      {"wait 600001", "error usage: wait MS"},
      {"wait x", "error usage: wait MS"},
      {"softkey up", "error usage: softkey left|right"},
      {"menu x", "error usage: menu COMMAND-ID"},
      {"menu 70000", "error usage: menu COMMAND-ID"},
      {"screenshot", "error usage: screenshot FILE"},
      {"screenshot /tmp/shot.txt", "error screenshot file must end with .png"},
      {"html", "error usage: html CONTROL-ID"},
      {"items x", "error usage: items CONTROL-ID"},
      {"tree extra", "error unknown command"},
  };
  for (const Case& c : cases) {
    std::string answer = au::runCommand(c.line);
    // rfind with position 0 tests for a prefix, so an entry need not spell out the whole answer.
    EXPECT_EQ(answer.rfind(c.answerStart, 0), 0u) << "\"" << c.line << "\" -> " << answer;
    EXPECT_EQ(answer.back(), '\n');
    // One newline, and that at the end, means a client that reads a single line per error stays in
    // step with its commands.
    EXPECT_EQ(std::count(answer.begin(), answer.end(), '\n'), 1);
  }
}

TEST_F(Commands, ScreenshotsGoOnlyToPlainPngFiles) {
  // The process id keeps parallel runs apart.
  fs::path dir = fs::temp_directory_path() / ("lexora-shot-" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder.png");
  // target.png does not exist, so a screenshot written through the link would create it; the check
  // after the loop looks for that.
  fs::create_symlink(dir / "target.png", dir / "link.png");
  struct Case {
    fs::path path;
    const char* answer;
  };
  // The missing folder is not created on the way, and the ending is accepted in capitals.
  const Case cases[] = {
      {dir / "folder.png", "error not a plain file\n"},
      {dir / "link.png", "error not a plain file\n"},
      {dir / "missing" / "x.png", "error cannot write"},
      {dir / "good.PNG", "ok\n"},
  };
  for (const Case& c : cases) {
    std::string answer = au::runCommand("screenshot " + c.path.string());
    EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.path << " -> " << answer;
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "good.PNG"));
  EXPECT_FALSE(fs::exists(dir / "target.png")) << "nothing written through the link";
  fs::remove_all(dir);
}

TEST_F(Commands, JsonStrings) {
  EXPECT_EQ(au::jsonString("a\"b\\c\n\t\x01词"), "\"a\\\"b\\\\c\\n\\t\\u0001词\"");
}

}  // namespace
