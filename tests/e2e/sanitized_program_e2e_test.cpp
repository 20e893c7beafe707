// The whole program as the sanitizer build makes it (AddressSanitizer and
// UndefinedBehaviorSanitizer, the asan preset), installed from that build's
// package and driven headless through its automation socket: an online
// search, its pronunciation, a translation, a login with synchronisation
// against the reference server; then, after a restart, searches against a
// server that answers only with broken HTTP (cut short, oversized, garbage,
// chunked garbage, gzip garbage). The program writes any sanitizer report to
// files in the device folder; a report, a crash or an unclean exit fails the
// test. Built only in sanitizer builds (tests/e2e/CMakeLists.txt).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "journey/Handset.h"
#include "support/ReferenceServer.h"
#include "support/ScriptedServer.h"

namespace {

using journey::Handset;
using journey::WindowLine;
using lexora::test::ReferenceServer;
using lexora::testing::readRequest;
using lexora::testing::Script;
using lexora::testing::ScriptedServer;
using lexora::testing::send;

namespace stdfs = std::filesystem;

constexpr int kWordList = 6020;
constexpr int kEntryView = 6002;
constexpr int kTranslationInput = 6011;
constexpr int kTranslationOutput = 6012;
constexpr int kTranslateButton = 6014;
constexpr int kLoginName = 9000;
constexpr int kLoginPassword = 9001;
constexpr char kAddToWordbook[] = "menu 32867";
constexpr char kSynchronise[] = "menu 32856";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The sanitizers' reports go to files named PREFIX.PID in the device folder
// (the program's own stderr is not the test's); halting on the first one.
e2e::ProgramUnderTest::StartOptions sanitizedStart(const std::string& device) {
  e2e::ProgramUnderTest::StartOptions options;
  options.environment = {
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:log_path=" + device + "/sanitizer-asan",
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=" + device + "/sanitizer-ubsan",
      "SDL_AUDIODRIVER=disk",
      "SDL_DISKAUDIOFILE=" + device + "/played.raw",
  };
  return options;
}

// Every sanitizer report written so far, whole.
std::string sanitizerReports(const std::string& device) {
  std::string all;
  for (const auto& entry : stdfs::directory_iterator(device))
    if (entry.path().filename().string().rfind("sanitizer-", 0) == 0)
      all += entry.path().string() + ":\n" + readFile(entry.path().string()) + "\n";
  return all;
}

// The text of the first child window of the visible control `id`.
std::string childText(Handset& h, int id) {
  const std::vector<WindowLine> windows = h.tree();
  for (std::size_t i = 0; i + 1 < windows.size(); ++i)
    if (windows[i].id == id && windows[i + 1].depth == windows[i].depth + 1) return windows[i + 1].text;
  return {};
}

// The frame's tab `index` (0 dictionary, 1 translation, 2 wordbook): the
// smallest visible window of that id right below the main window, as the
// pages below it share the ids.
std::optional<WindowLine> tab(Handset& h, int index) {
  std::optional<WindowLine> found;
  for (const WindowLine& w : h.tree()) {
    if (w.depth != 2 || w.id != index || !w.visible || w.className != "STATIC") continue;
    if (!found || (w.bottom - w.top) < (found->bottom - found->top)) found = w;
  }
  return found;
}

// Closes the popup (its left soft key) when one is open within `ms`.
bool closePopup(Handset& h, int ms = 20000) {
  if (!h.waitForWindow("Dialog", -1, ms)) return false;
  return h.ok("softkey left");
}

void searchOnline(Handset& h, ReferenceServer& server) {
  ASSERT_TRUE(h.search("apple"));
  ASSERT_TRUE(h.key("Return"));
  ASSERT_TRUE(h.waitUntil([&] { return h.html(kEntryView).find("app:fy:LX_speech") != std::string::npos; }, 30000))
      << server.log();
  h.wait(300);
}

// A tap on the speaker drawn beside the phonetic: the sound is fetched and
// played into the disk audio file.
void pronounce(Handset& h, ReferenceServer& server) {
  auto view = h.control(kEntryView);
  ASSERT_TRUE(view);
  journey::Picture speaker = journey::Picture::load(h.programFolder() + "img/hidpi/audio.gif");  // the big set
  ASSERT_FALSE(speaker.empty());
  auto at = h.screenshot().find(speaker, {view->left, view->top, view->right, view->bottom});
  ASSERT_NE(at.x, -1) << "no speaker on the entry";
  ASSERT_TRUE(h.tap(at.x + at.width / 2, at.y + at.height / 2));
  ASSERT_TRUE(h.waitUntil([&] { return server.log().find("/speech?audio=apple") != std::string::npos; }, 30000));
  ASSERT_TRUE(h.waitUntil([&] { return readFile(h.deviceFolder() + "/played.raw").size() > 4000; }, 30000))
      << "nothing was played";
}

void translate(Handset& h) {
  auto translation = tab(h, 1);
  ASSERT_TRUE(translation);
  ASSERT_TRUE(h.tapCentre(*translation));
  auto input = h.control(kTranslationInput);
  auto button = h.control(kTranslateButton);
  ASSERT_TRUE(input && button);
  ASSERT_TRUE(h.tapCentre(*input));
  ASSERT_TRUE(h.type("apple"));
  ASSERT_TRUE(h.tapCentre(*button));
  ASSERT_TRUE(h.waitUntil([&] { return childText(h, kTranslationOutput) == "苹果"; }, 30000))
      << childText(h, kTranslationOutput);
}

// The wordbook tab, "同步", the login page filled in, "确定": the account
// is made at its first login and the word added before is synchronised.
void logInAndSynchronise(Handset& h) {
  auto wordbook = tab(h, 2);
  ASSERT_TRUE(wordbook);
  ASSERT_TRUE(h.tapCentre(*wordbook));
  ASSERT_TRUE(h.ok(kSynchronise));
  ASSERT_TRUE(h.waitForWindow("LexoraLoginPage"));
  auto name = h.control(kLoginName);
  auto password = h.control(kLoginPassword);
  ASSERT_TRUE(name && password);
  ASSERT_TRUE(h.tapCentre(*name));
  ASSERT_TRUE(h.type("dave"));
  ASSERT_TRUE(h.tapCentre(*password));
  ASSERT_TRUE(h.type("secret"));
  ASSERT_TRUE(h.ok("softkey left"));
  ASSERT_TRUE(closePopup(h, 30000)) << "no result of the synchronisation";
  auto rows = h.items(kWordList);
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(rows.back().find("apple"), std::string::npos);
}

// Answers no program can use, one per connection (the last repeats).
std::vector<Script> brokenAnswers() {
  std::string garbage;
  unsigned seed = 12345;
  for (int i = 0; i < 64 * 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    garbage += static_cast<char>(seed >> 16);
  }
  const std::string head = "HTTP/1.1 200 OK\r\n";
  return {
      {readRequest(), send(head + "Content-Length: 4000\r\n\r\n<html><body>cut sh")},
      {readRequest(), send(head + "Content-Length: 99999999999\r\n\r\n" + std::string(4u << 20, 'x'))},
      {readRequest(), send(garbage)},
      {readRequest(), send(head + "Transfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nab\r\nzz\r\n" + garbage)},
      {readRequest(), send(head + "Content-Encoding: gzip\r\nContent-Length: 4096\r\n\r\n\x1f\x8b\x08" +
                           garbage.substr(0, 4093))},
  };
}

// The program's own device.ini, sending the server names to `port`.
void pointAt(Handset& h, int port) {
  std::ofstream(h.deviceFolder() + "/device.ini")
      << "[screen]\nwidth=" << h.screen().width << "\nheight=" << h.screen().height << "\ndpi=" << h.screen().dpi
      << "\n[network]\nconnection=wifi\n"
      << journey::hostsFor(port);
}

TEST(SanitizedProgram, MainPathsAgainstTheReferenceServerThenBrokenAnswers) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  Handset h(journey::kBigScreen, "wifi", server.hostsSection());
  const auto options = sanitizedStart(h.deviceFolder());
  ASSERT_TRUE(h.installAndStart(options));

  searchOnline(h, server);
  pronounce(h, server);
  ASSERT_TRUE(h.ok(kAddToWordbook));
  translate(h);
  logInAndSynchronise(h);
  EXPECT_EQ(h.terminate(), 0);
  ASSERT_EQ(sanitizerReports(h.deviceFolder()), "");

  ScriptedServer broken(brokenAnswers());
  pointAt(h, broken.port());
  ASSERT_TRUE(h.start(options));
  const char* words[] = {"apple", "pear", "hello", "world", "kiwi", "lemon", "melon", "grape"};
  for (const char* word : words) {
    if (broken.requestsPerConnection().size() >= brokenAnswers().size()) break;
    SCOPED_TRACE(word);
    auto box = h.window("EDIT", 2);
    ASSERT_TRUE(box) << "no search box";
    ASSERT_TRUE(h.tapCentre(*box));
    ASSERT_TRUE(h.key("ctrl+a"));
    ASSERT_TRUE(h.type(word));
    ASSERT_TRUE(h.wait(400));
    ASSERT_TRUE(h.key("Return"));
    closePopup(h);  // the failure, when the program shows one
    ASSERT_TRUE(h.window("LEXORADICT")) << "the program no longer answers";
  }
  EXPECT_GE(broken.requestsPerConnection().size(), brokenAnswers().size()) << "not every broken answer was played";
  EXPECT_EQ(h.terminate(), 0);
  EXPECT_EQ(sanitizerReports(h.deviceFolder()), "");
}

}  // namespace
