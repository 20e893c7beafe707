// A journey's handset: a fresh device folder for one screen class, the
// program installed into it the way `scripts/run` installs it (the build's
// package, the installer, the setup library), the installed LexoraDict.exe
// started and driven through its automation socket, and what is on the
// screen read back: the window tree, the pages, list items and pixels.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/ProgramUnderTest.h"
#include "journey/Picture.h"

namespace journey {

struct Screen {
  int width = 480;
  int height = 640;
  int dpi = 192;
  const char* name = "480x640";
};
inline constexpr Screen kSmallScreen{240, 320, 96, "240x320"};
inline constexpr Screen kBigScreen{480, 640, 192, "480x640"};
// Both screen classes, for parameterised journeys.
inline const std::vector<Screen> kScreens{kSmallScreen, kBigScreen};

using e2e::WindowLine;

class Handset {
public:
  // `network` is the profile's connection ("wifi", "none" …); `extraIni`
  // more of the profile (a server's hostsSection(), say).
  explicit Handset(Screen screen, std::string network = "wifi", std::string extraIni = "");

  const Screen& screen() const { return screen_; }
  const std::string& deviceFolder() const { return program_.deviceFolder(); }
  std::string programFolder() const { return program_.programFolder(); }

  // Installs the package and starts the program. False (with the reason in
  // the test's output) when either fails.
  bool installAndStart(const e2e::ProgramUnderTest::StartOptions& options = {});
  // The folder as the build lays it out (`cmake --install`), without the
  // installation's setup library, and its program "lexoradict" started.
  bool installBuildAndStart(const e2e::ProgramUnderTest::StartOptions& options = {});
  bool start(const e2e::ProgramUnderTest::StartOptions& options = {});
  // A second launch of the installed program, as `scripts/run` would do.
  int launchAgain(const e2e::ProgramUnderTest::StartOptions& options = {});
  int terminate() { return program_.terminate(); }

  // One automation command; its answer lines.
  std::vector<std::string> command(const std::string& line, int timeoutMs = 20000);
  // A command that must answer "ok"; false otherwise.
  bool ok(const std::string& line, int timeoutMs = 20000);
  bool tap(int x, int y) { return ok("tap " + std::to_string(x) + " " + std::to_string(y)); }
  bool tapCentre(const WindowLine& w) { return tap((w.left + w.right) / 2, (w.top + w.bottom) / 2); }
  bool type(const std::string& text) { return ok("type " + text); }
  bool key(const std::string& name) { return ok("key " + name); }
  bool wait(int ms) { return ok("wait " + std::to_string(ms), ms + 20000); }

  std::vector<WindowLine> tree();
  // The visible top-level windows, topmost first.
  std::vector<WindowLine> topLevels();
  // The first visible window of that class (and control id, unless -1).
  std::optional<WindowLine> window(const std::string& className, int id = -1);
  // The first visible window with that control id.
  std::optional<WindowLine> control(int id);
  // The first window shown (it and all its ancestors visible) that is
  // `wanted`, in the order of `tree`.
  std::optional<WindowLine> firstShown(const std::function<bool(const WindowLine&)>& wanted);
  // The topmost visible top-level window that covers the screen point.
  std::optional<WindowLine> topmostAt(int x, int y);
  // The page the HTML viewer with that control id shows; its list items.
  std::string html(int id);
  std::vector<std::string> items(int id);

  // The screen as it is now.
  Picture screenshot();
  // Lets the program run in steps of `stepMs` until `done` holds (true) or
  // `timeoutMs` of program time has passed (false).
  bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000, int stepMs = 50);
  // The wait bar of a request or a wordbook job is on the screen.
  bool waitBarShown();
  // Waits until no wait bar has shown for more than `quietMs` on end: the
  // answers in, including requests that follow one another (a search,
  // then the day's page update it set off).
  bool waitUntilSettled(int quietMs = 500, int timeoutMs = 15000);
  // Waits until a visible window of that class (and id) exists.
  std::optional<WindowLine> waitForWindow(const std::string& className, int id = -1, int timeoutMs = 15000);

  // The popup (dialog 155): its window and its text control 1013.
  std::optional<WindowLine> popup() { return window("Dialog"); }
  std::string popupText();

  // Types into the search box (a tap on it first) and waits past the
  // typing pause.
  bool search(const std::string& text);
  // Waits for the login page and types a name and a password into its two
  // boxes (each emptied first).
  bool typeLogin(const std::string& name, const std::string& password);
  // Taps the wordbook tab and opens the list's first row (a row opens on
  // its second tap); true once the word detail view shows.
  bool openFirstWordbookRow();

private:
  Screen screen_;
  e2e::ProgramUnderTest program_;
  std::string binary_ = "LexoraDict.exe";
};

// The [hosts] section that sends the four server names to a loopback port.
std::string hostsFor(int port);

}  // namespace journey
