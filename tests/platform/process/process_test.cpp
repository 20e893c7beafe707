// Command-line splitting, and real child processes started through the
// launcher with their 32-bit exit codes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdlib>

#include "platform/fs.h"
#include "platform/process.h"

namespace process = platform::process;

namespace {

// Starts a helper program as a real child and checks what comes back, next to a table of splitting
// cases that starts no process. The run function joins start and an unlimited wait for tests that
// need just the exit code; tests of time-outs and failed starts hold a Process themselves, because
// they look at the states in between. The helper's mode decides whether a code travels through the
// exit pipe or as the plain Linux status.
const std::string kHelper = LEXORA_PROCESS_HELPER;

TEST(CommandLine, SplitsByTheHandsetRules) {
  using V = std::vector<std::string>;
  struct Case {
    std::string_view line;
    // Backslashes count as escapes only in front of a quote: a\\"b c" gives a\b c with the quote
    // opening a run, while a\\b keeps both. An empty pair of quotes still makes an argument;
    // blanks alone make none.
    V args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  lead  trail  ", {"lead", "trail"}},
      {R"("a b" c)", {"a b", "c"}},
      {R"(x"y z"w)", {"xy zw"}},
      {R"("")", {""}},
      {R"(a\"b)", {"a\"b"}},
      {R"(a\\"b c")", {"a\\b c"}},
      {R"(a\\\"b)", {"a\\\"b"}},
      {R"(a\\b)", {"a\\\\b"}},
      {R"(C:\Program Files\x)", {"C:\\Program", "Files\\x"}},
      {R"("C:\Program Files\x\\" next)", {"C:\\Program Files\\x\\", "next"}},
      {R"("say ""hi""")", {"say \"hi\""}},
      {R"("unclosed quote)", {"unclosed quote"}},
      {R"(-m "To: 10086" body)", {"-m", "To: 10086", "body"}},
      {"http://m.lexora.test/?a=1&b=2;rm -rf /", {"http://m.lexora.test/?a=1&b=2;rm", "-rf", "/"}},
  };
  for (auto& c : cases) EXPECT_EQ(process::splitCommandLine(c.line), c.args) << c.line;
}

std::uint32_t run(std::string_view commandLine, const process::Options& options = {}) {
  process::Process child;
  EXPECT_TRUE(process::start(kHelper, commandLine, child, options)) << commandLine;
  // No test expects this value, so a wait that leaves the code unset also fails the caller's
  // comparison.
  std::uint32_t code = 0xDEAD;
  EXPECT_EQ(process::wait(child, -1, code), process::WaitResult::Exited) << commandLine;
  return code;
}

TEST(Launcher, ExitCodesKeepAll32Bits) {
  struct Case {
    std::string_view line;
    // 480 is 0x1E0, whose low byte is 224, so reading 480 proves that the pipe wins over the
    // status. Without the pipe, 300 comes back as 44.
    std::uint32_t code;
  } cases[] = {
      {"code 0", 0},
      {"code 480", 480},
      {"code 640", 640},
      {"code 4294967295", 0xFFFFFFFFu},
      {"code -1", 0xFFFFFFFFu},
      {"plain 7", 7},   // nothing in the pipe: the Linux status
      {"plain 300", 300 & 0xFF},
  };
  for (auto& c : cases) EXPECT_EQ(run(c.line), c.code) << c.line;
}

TEST(Launcher, ArgumentsArriveAsSplitWithoutAShell) {
  char tmpl[] = "/tmp/lexora-proc-XXXXXX";
  std::string dir = ::mkdtemp(tmpl);
  std::string out = dir + "/args";
  // The helper takes the first argument as its output file and writes the others one per line; a
  // shell would have expanded $HOME, the backquotes and the star.
  EXPECT_EQ(run("echo " + out + R"( "two words" $HOME;echo `x` a\"b *)"), 0u);
  EXPECT_EQ(platform::fs::readFile(out), "two words\n$HOME;echo\n`x`\na\"b\n*\n");
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(Launcher, EnvironmentAndThePipeVariable) {
  process::Options o;
  o.environment = {{"LEXORA_TEST_NUMBER", "1234"}};
  // The helper reports 9999 for a variable it can't find, so a lost environment can't pass.
  EXPECT_EQ(run("env LEXORA_TEST_NUMBER", o), 1234u);
  EXPECT_EQ(run("pipe-var"), 0u);  // taken and removed before the program runs
}

TEST(Launcher, TimeOutThenKill) {
  process::Process child;
  ASSERT_TRUE(process::start(kHelper, "block", child));
  std::uint32_t code = 0;
  // A limit of 0 just asks for the state; the child stays usable afterwards, as terminate needs
  // it.
  EXPECT_EQ(process::wait(child, 0, code), process::WaitResult::TimedOut);
  ASSERT_TRUE(process::terminate(child));
  EXPECT_TRUE(process::terminate(child));  // already ended
  EXPECT_EQ(process::wait(child, -1, code), process::WaitResult::Exited);
  // The blocked helper never writes the pipe, so the code comes from the signal: 128 + 9 = 137.
  EXPECT_EQ(code, 128u + SIGKILL);
  EXPECT_EQ(process::wait(child, -1, code), process::WaitResult::Exited);  // asking again is fine
  EXPECT_EQ(code, 128u + SIGKILL);
}

TEST(Launcher, MissingProgramFailsToStart) {
  process::Process child;
  EXPECT_FALSE(process::start("/nonexistent/program", "", child));
  EXPECT_FALSE(child.valid());
  std::uint32_t code = 0;
  EXPECT_EQ(process::wait(child, 0, code), process::WaitResult::Failed);
  EXPECT_FALSE(process::start("/tmp", "", child));  // a folder is no program
}

}  // namespace
