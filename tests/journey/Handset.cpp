/*
 * Drives an installed copy of the program through text commands and reads the screen back from the
 * answers. Taps, keys, typing and waits all end in ok, which records a test failure when the
 * answer is not "ok". The lookups by class, id or text share firstShown, and each takes a fresh
 * window tree, so a WindowLine found before a tap may be out of date after it. Waiting is done by
 * sending wait commands to the program, not by sleeping here. One of the install methods has to
 * come before start, and a start before any command.
 */
#include "journey/Handset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "support/ProgramFolder.h"

namespace journey {

namespace {

// `extra` goes last so that it can open sections of its own, such as [hosts]; bare key lines at
// its start would fall under [network].
std::string profile(const Screen& screen, const std::string& network, const std::string& extra) {
  return "[screen]\nwidth=" + std::to_string(screen.width) + "\nheight=" + std::to_string(screen.height) +
         "\ndpi=" + std::to_string(screen.dpi) + "\n[network]\nconnection=" + network + "\n" + extra;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::string hostsFor(int port) {
  // The line break is part of the target, so each host entry below ends its own line.
  std::string target = "127.0.0.1:" + std::to_string(port) + "\n";
  return "[hosts]\ndict.lexora.test=" + target + "fanyi.lexora.test=" + target + "portal.lexora.test=" + target +
         "account.lexora.test=" + target;
}

Handset::Handset(Screen screen, std::string network, std::string extraIni)
    : screen_(screen), program_(profile(screen, network, extraIni)) {}

bool Handset::installAndStart(const e2e::ProgramUnderTest::StartOptions& options) {
  if (!program_.installPackage()) {
    ADD_FAILURE() << "the installer did not install the package";
    return false;
  }
  // The package carries whatever dictionary the last package build was
  // given (scripts/run gives the full one); journeys read the fixture.
  lexora::test::installFixtureDictionary(programFolder());
  return start(options);
}

bool Handset::installBuildAndStart(const e2e::ProgramUnderTest::StartOptions& options) {
  if (!program_.install()) {
    ADD_FAILURE() << "cmake --install did not lay out the program folder";
    return false;
  }
  // Stays set for this handset, so later calls of start and launchAgain use the same program.
  binary_ = "lexoradict";
  return start(options);
}

bool Handset::start(const e2e::ProgramUnderTest::StartOptions& options) {
  if (!program_.start(binary_, options)) {
    ADD_FAILURE() << "the installed program did not start";
    return false;
  }
  return true;
}

int Handset::launchAgain(const e2e::ProgramUnderTest::StartOptions& options) {
  return program_.launchAgain(binary_, options);
}

std::vector<std::string> Handset::command(const std::string& line, int timeoutMs) {
  return program_.command(line, timeoutMs);
}

bool Handset::ok(const std::string& line, int timeoutMs) {
  auto answer = command(line, timeoutMs);
  // Only the prefix counts: "ok selected=0" passes too.
  if (!answer.empty() && startsWith(answer[0], "ok")) return true;
  ADD_FAILURE() << line << " -> " << (answer.empty() ? "no answer" : answer[0]);
  return false;
}

std::vector<WindowLine> Handset::tree() { return program_.tree(); }

// A window is on screen when it and all its ancestors are visible.
std::vector<WindowLine> Handset::topLevels() {
  std::vector<WindowLine> out;
  for (const WindowLine& w : tree())
    if (w.depth == 0 && w.visible) out.push_back(w);
  return out;
}

std::optional<WindowLine> Handset::firstShown(const std::function<bool(const WindowLine&)>& wanted) {
  // Relies on the tree listing a parent before its children. For depths 0, 1, 2, 1 the second
  // depth 1 cuts the vector back to one entry, the root's, so the flags of the finished branch no
  // longer count.
  std::vector<bool> shown;  // visibility of the ancestors, by depth
  for (const WindowLine& w : tree()) {
    shown.resize(static_cast<std::size_t>(w.depth));
    bool visible = w.visible;
    for (bool s : shown) visible = visible && s;
    shown.push_back(visible);
    if (visible && wanted(w)) return w;
  }
  return std::nullopt;
}

std::optional<WindowLine> Handset::window(const std::string& className, int id) {
  return firstShown([&](const WindowLine& w) { return w.className == className && (id == -1 || w.id == id); });
}

std::optional<WindowLine> Handset::control(int id) {
  // Depth 0 is left out, so a top-level window with the same id is not taken for a control.
  return firstShown([&](const WindowLine& w) { return w.depth > 0 && w.id == id; });
}

// The wait bar's panel carries the progress text it shows; every one of
// them begins "正在" ("正在连接服务器", "正在同步单词本" …).
bool Handset::waitBarShown() {
  return firstShown([](const WindowLine& w) { return w.text.rfind("正在", 0) == 0; }).has_value();
}

bool Handset::waitUntilSettled(int quietMs, int timeoutMs) {
  constexpr int kStepMs = 50;
  int quiet = 0;
  // A bar on screen sets the count back to 0. With quietMs 500 it takes eleven polls in a row
  // without a bar, since 10 * 50 is not yet more than 500.
  return waitUntil([&] { return (quiet = waitBarShown() ? 0 : quiet + kStepMs) > quietMs; }, timeoutMs, kStepMs);
}

std::optional<WindowLine> Handset::topmostAt(int x, int y) {
  for (const WindowLine& w : topLevels())
    if (x >= w.left && x < w.right && y >= w.top && y < w.bottom) return w;
  return std::nullopt;
}

std::string Handset::html(int id) {
  auto answer = command("html " + std::to_string(id));
  std::string page;
  for (std::size_t i = 1; i < answer.size(); ++i) page += answer[i] + "\n";
  return page;
}

std::vector<std::string> Handset::items(int id) {
  auto answer = command("items " + std::to_string(id));
  // Without this, begin() + 1 would step past the end of an empty answer.
  if (answer.empty()) return {};
  return {answer.begin() + 1, answer.end()};
}

Picture Handset::screenshot() {
  // Shared by all handsets of the process, so no two screenshots get the same file name.
  static std::atomic<int> counter{0};
  std::string path = deviceFolder() + "/shot-" + std::to_string(counter++) + ".png";
  if (!ok("screenshot " + path)) return {};
  Picture p = Picture::load(path);
  unlink(path.c_str());
  return p;
}

bool Handset::waitUntil(const std::function<bool()>& done, int timeoutMs, int stepMs) {
  // The condition is tested before the first wait and once more at the limit: 100 ms in steps of
  // 50 gives tests at 0, 50 and 100. A failed wait command ends the loop early.
  for (int waited = 0;; waited += stepMs) {
    if (done()) return true;
    if (waited >= timeoutMs) return false;
    if (!wait(stepMs)) return false;
  }
}

std::optional<WindowLine> Handset::waitForWindow(const std::string& className, int id, int timeoutMs) {
  std::optional<WindowLine> found;
  waitUntil([&] { return (found = window(className, id)).has_value(); }, timeoutMs);
  return found;
}

std::string Handset::popupText() {
  auto text = window("STATIC", 1013);
  return text ? text->text : std::string();
}

bool Handset::search(const std::string& text) {
  auto box = window("EDIT", 2);
  if (!box) {
    ADD_FAILURE() << "no search box on screen";
    return false;
  }
  return tapCentre(*box) && type(text) && wait(400);
}

bool Handset::openFirstWordbookRow() {
  auto tab = window("STATIC", 2);
  if (!tab || !tapCentre(*tab)) return false;
  auto list = waitForWindow("LexoraItemList", 6020);
  if (!list) return false;
  // Eight pixels below the list's top edge lies in the first row; the first tap selects it and the
  // second opens it.
  const int x = (list->left + list->right) / 2, y = list->top + 8;
  return tap(x, y) && tap(x, y) && waitForWindow("LexoraWordDetailView").has_value();
}

bool Handset::typeLogin(const std::string& name, const std::string& password) {
  if (!waitForWindow("LexoraLoginPage")) {
    ADD_FAILURE() << "no login page on screen";
    return false;
  }
  auto nameBox = control(9000);
  auto passwordBox = control(9001);
  if (!nameBox || !passwordBox) {
    ADD_FAILURE() << "the login page has no name or password box";
    return false;
  }
  // Ctrl+A selects the old text so that typing replaces it; each box is tapped first because keys
  // go to the focused window.
  return tapCentre(*nameBox) && ok("key ctrl+a") && type(name) && tapCentre(*passwordBox) && ok("key ctrl+a") &&
         type(password);
}

}  // namespace journey
