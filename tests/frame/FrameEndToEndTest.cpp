// The installed program in a real SDL window on an X server of its own:
// a word typed with the keyboard and Enter bring the online entry from the
// reference server onto the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "e2e/ProgramUnderTest.h"
#include "frame/SdlProgram.h"
#include "handlers/ServerUnderTest.h"

namespace {

using frametest::SdlProgram;

const e2e::WindowLine* findId(const std::vector<e2e::WindowLine>& windows, int id, const std::string& cls = {}) {
  for (const auto& w : windows)
    if (w.id == id && (cls.empty() || w.className == cls)) return &w;
  return nullptr;
}

std::vector<e2e::WindowLine> tree(SdlProgram& program) {
  std::vector<e2e::WindowLine> out;
  auto answer = program.command("tree");
  for (std::size_t i = 1; i < answer.size(); ++i) {
    e2e::WindowLine w;
    if (e2e::parseWindowLine(answer[i], w)) out.push_back(w);
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// Asks again until `done` holds or 20 s have passed (the request goes
// through a real worker thread and server).
template <typename F>
bool eventually(F done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(FrameEndToEnd, AWordTypedInTheRealWindowShowsItsOnlineEntry) {
  if (!SdlProgram::toolsPresent()) GTEST_SKIP() << "xvfb-run, Xvfb or xdotool missing";
  lexora::test::ServerUnderTest server;
  ASSERT_NE(server.port(), 0) << "the reference server did not start";
  std::string ini = "[screen]\nwidth=480\nheight=640\ndpi=192\n[hosts]\n";
  for (const char* name : {"dict.lexora.test", "fanyi.lexora.test", "portal.lexora.test", "account.lexora.test"})
    ini += std::string(name) + "=127.0.0.1:" + std::to_string(server.port()) + "\n";
  e2e::ProgramUnderTest installed(ini);
  ASSERT_TRUE(installed.install());
  SdlProgram program;
  ASSERT_TRUE(program.start(installed.programFolder() + "lexoradict", installed.deviceFolder()));

  std::string window;
  ASSERT_TRUE(program.xdotool({"search", "--sync", "--name", "Lexora handset"}, &window));
  window = window.substr(0, window.find('\n'));
  std::string geometry;
  ASSERT_TRUE(program.xdotool({"getwindowgeometry", window}, &geometry));
  const int scale = geometry.find("960x1280") != std::string::npos ? 2 : 1;

  // The pen on the search box, then the keyboard.
  auto windows = tree(program);
  const e2e::WindowLine* box = findId(windows, 6001);
  ASSERT_NE(box, nullptr);
  const int x = (box->left + box->right) / 2 * scale, y = (box->top + box->bottom) / 2 * scale;
  ASSERT_TRUE(program.xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"}));
  ASSERT_TRUE(program.xdotool({"type", "--delay", "60", "apple"}));
  // As a user reads the offline entry first: it shows once the typing has
  // settled; it has no example sentences.
  ASSERT_TRUE(eventually([&] {
    const std::string offline = joined(program.command("html 6002"));
    return offline.find("苹果") != std::string::npos && offline.find("我喜欢苹果") == std::string::npos;
  })) << "the typed word found no offline entry";
  ASSERT_TRUE(program.xdotool({"key", "Return"}));

  // The online entry carries the server's example sentences.
  std::string page;
  EXPECT_TRUE(eventually([&] {
    page = joined(program.command("html 6002"));
    return page.find("我喜欢苹果") != std::string::npos;
  })) << page.substr(0, 2000);
  EXPECT_NE(page.find("apple"), std::string::npos);

  const std::string shot = std::string(LEXORA_BINARY_DIR) + "/frame-shots/e2e-online-apple.png";
  std::remove(shot.c_str());
  ASSERT_EQ(program.command("screenshot " + shot).at(0).rfind("ok", 0), 0u);
  std::ifstream png(shot, std::ios::binary);
  std::string head(8, '\0');
  png.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");

  EXPECT_TRUE(program.quit());
  // The shown entry went into the history, which the program kept.
  std::ifstream history(installed.programFolder() + "hist.txt", std::ios::binary);
  const std::string kept{std::istreambuf_iterator<char>(history), {}};
  EXPECT_NE(kept.find(std::string("a\0p\0p\0l\0e\0", 10)), std::string::npos);
}

}  // namespace
