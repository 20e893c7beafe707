// The installed program, started headless as a user's handset would start
// it, driven through its automation socket.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "e2e/ProgramUnderTest.h"

namespace {

// Each test installs the build into its own device folder, starts it and judges it from outside:
// by the window tree it reports, its exit status and the bytes it leaves on disk. The stat file is
// read after terminate, because the shutdown writes it. A file that cannot be opened reads as an
// empty string, so a missing one fails the size checks.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The result points into the caller's vector and lives no longer than it, so a test that reads
// fields must keep the tree in a variable.
const e2e::WindowLine* findClass(const std::vector<e2e::WindowLine>& windows, const std::string& cls) {
  for (const auto& w : windows)
    if (w.className == cls) return &w;
  return nullptr;
}

TEST(ProgramEndToEnd, StartsShowsItsWindowAndEndsCleanlyOnSigterm) {
  e2e::ProgramUnderTest program("[screen]\nwidth=480\nheight=640\ndpi=192\n");
  ASSERT_TRUE(program.install());
  ASSERT_TRUE(program.start());

  auto windows = program.tree();
  const e2e::WindowLine* main = findClass(windows, "LEXORADICT");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->text, "Lexora词典");
  EXPECT_TRUE(main->visible);
  const e2e::WindowLine* bar = findClass(windows, "menu_worker");
  ASSERT_NE(bar, nullptr);
  // The bar ends at the height of 640 set above and the main window ends where the bar begins,
  // with no gap or overlap.
  EXPECT_EQ(bar->bottom, 640);
  EXPECT_EQ(main->bottom, bar->top);

  std::string shot = program.deviceFolder() + "/shot.png";
  auto answer = program.command("screenshot " + shot);
  ASSERT_EQ(answer.at(0).rfind("ok", 0), 0u) << answer[0];
  EXPECT_EQ(readAll(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");

  EXPECT_EQ(program.terminate(), 0);
  // The normal shutdown saved the settings and the statistics.
  EXPECT_EQ(readAll(program.programFolder() + "config").size(), 208u);
  std::string stat = readAll(program.programFolder() + "stat");
  ASSERT_EQ(stat.size(), 576u);
  // The explicit length 4 is needed, as the literal would otherwise stop at its first zero byte.
  EXPECT_EQ(stat.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
}

TEST(ProgramEndToEnd, ASecondLaunchEndsAtOnceAndLeavesTheFirstRunning) {
  e2e::ProgramUnderTest program;
  ASSERT_TRUE(program.install());
  ASSERT_TRUE(program.start());

  pid_t second = fork();
  if (second == 0) {
    setenv("LEXORA_DEVICE", program.deviceFolder().c_str(), 1);
    setenv("LEXORA_HEADLESS", "1", 1);
    std::string path = program.programFolder() + "lexoradict";
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    // Reached when execl fails; without it the child would run on as a second copy of the test.
    _exit(127);
  }
  int status = -1;
  ASSERT_EQ(waitpid(second, &status, 0), second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(findClass(program.tree(), "LEXORADICT"), nullptr);  // the first one still answers
  EXPECT_EQ(program.terminate(), 0);
  std::string stat = readAll(program.programFolder() + "stat");
  ASSERT_EQ(stat.size(), 576u);
  EXPECT_EQ(stat.substr(0, 4), std::string("\x01\x00\x00\x00", 4));  // the refused launch did not count
}

}  // namespace
