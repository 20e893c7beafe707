// Two handsets served by two server processes that `scripts/serve` started
// on one state store (the SQLite file, or its throw-away PostgreSQL
// cluster): a word added and synchronised on the first handset through the
// first process is in the second handset's wordbook after it logs in and
// synchronises through the second process — even though the first process
// was killed with SIGKILL in between.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "journey/Checks.h"

extern char** environ;

namespace journey {
namespace {

// `scripts/serve --processes 2 --port-each` on free loopback ports, stopped
// with SIGTERM (which stops its processes and its cluster) when it goes.
class ServedProcesses {
public:
  explicit ServedProcesses(bool postgresql) {
    char pattern[] = "/tmp/lexora-serve-journey-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    folder_ = pattern;
    std::vector<std::string> args = {"python3", std::string(LEXORA_SOURCE_DIR) + "/scripts/serve",
                                     "--processes", "2", "--port-each", "--port", "0", "--no-setup",
                                     "--auto-register", "--data",
                                     std::string(LEXORA_SOURCE_DIR) + "/data/dictionary"};
    if (postgresql) {
      args.push_back("--postgresql");
    } else {
      args.insert(args.end(), {"--state", folder_ + "/state"});
    }
    start(args);
  }
  ~ServedProcesses() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ServedProcesses(const ServedProcesses&) = delete;
  ServedProcesses& operator=(const ServedProcesses&) = delete;

  bool ready() const { return ports_.size() == 2; }
  int port(int index) const { return ports_[index]; }
  // SIGKILL to one server process (scripts/serve reaps it and keeps the
  // other running).
  bool killProcess(int index) const { return kill(pids_[index], SIGKILL) == 0; }

private:
  // Spawns scripts/serve with its output on a pipe and reads the lines that
  // name each process until it says where its logs are.
  void start(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string log = folder_ + "/serve.log";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[512];
    while (pid_ > 0 && lines && std::fgets(line, sizeof line, lines)) {
      int index = 0, pid = 0, port = 0;
      unsigned a = 0, b = 0, c = 0, d = 0;
      if (std::sscanf(line, "process %d (pid %d) listening on %u.%u.%u.%u:%d", &index, &pid, &a, &b, &c, &d,
                      &port) == 7) {
        pids_.push_back(pid);
        ports_.push_back(port);
      }
      if (std::string(line).rfind("logs in ", 0) == 0) break;
    }
    if (lines) std::fclose(lines);
  }

  std::string folder_;
  pid_t pid_ = -1;
  std::vector<pid_t> pids_;
  std::vector<int> ports_;
};

constexpr char kSynchronised[] = "单词本同步成功";

// The wordbook tab, "同步", the login typed and sent: the success popup on
// top, dismissed.
void logInAndSynchronise(Handset& h) {
  if (!h.window("LexoraWordbookPage")) {
    auto tab = h.window("STATIC", 2);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(h.tapCentre(*tab));
  }
  if (!h.window("LexoraLoginPage")) {
    ASSERT_TRUE(h.ok("menu 32856"));  // 同步
  }
  ASSERT_TRUE(h.typeLogin("dora", "two processes"));
  Picture before = h.screenshot();
  ASSERT_TRUE(h.ok("softkey left"));  // 确定
  EXPECT_TRUE(popupOnTop(h, before, kSynchronised));
  EXPECT_TRUE(popupDismissed(h));
}

struct Setting {
  Screen screen;
  bool postgresql;
};

void PrintTo(const Setting& s, std::ostream* os) {
  *os << s.screen.name << (s.postgresql ? " PostgreSQL" : " SQLite");
}

class ServeJourney : public ::testing::TestWithParam<Setting> {};

TEST_P(ServeJourney, AWordSynchronisedThroughOneProcessReachesAHandsetOfTheOther) {
  ServedProcesses served(GetParam().postgresql);
  ASSERT_TRUE(served.ready());
  {
    Handset first(GetParam().screen, "wifi", hostsFor(served.port(0)));
    ASSERT_TRUE(first.installAndStart());
    ASSERT_TRUE(first.search("apple"));
    ASSERT_TRUE(first.ok("menu 32867"));  // 添加到单词本
    logInAndSynchronise(first);
  }
  ASSERT_TRUE(served.killProcess(0));
  Handset second(GetParam().screen, "wifi", hostsFor(served.port(1)));
  ASSERT_TRUE(second.installAndStart());
  logInAndSynchronise(second);
  auto rows = second.items(6020);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 6), "apple\t");
}

std::string settingName(const ::testing::TestParamInfo<Setting>& info) {
  return std::string(info.param.screen.width == kSmallScreen.width ? "Small" : "Big") +
         (info.param.postgresql ? "PostgreSQL" : "SQLite");
}

INSTANTIATE_TEST_SUITE_P(Stores, ServeJourney,
                         ::testing::Values(Setting{kSmallScreen, false}, Setting{kBigScreen, false},
                                           Setting{kSmallScreen, true}, Setting{kBigScreen, true}),
                         settingName);

}  // namespace
}  // namespace journey
