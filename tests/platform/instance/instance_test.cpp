#include "platform/instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

std::string makeFolder() {
  char tmpl[] = "/tmp/lexora-instance-XXXXXX";
  return mkdtemp(tmpl);
}

// A running copy in a child process: it takes the lock, says so on `ready`,
// and ends with exit status 0 once it has been asked to come forward (1 when
// nobody asked within five seconds).
pid_t startRunningCopy(const std::string& folder, int ready) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  std::atomic<int> activations{0};
  bool primary = platform::instance::becomePrimary(folder, "lexoradict", [&] { ++activations; });
  (void)!write(ready, primary ? "p" : "s", 1);
  for (int i = 0; i < 500 && activations == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  platform::instance::release();
  _exit(activations == 1 ? 0 : 1);
}

}  // namespace

TEST(SingleInstance, LaterCopyFindsTheRunningOneAndAsksItToComeForward) {
  std::string folder = makeFolder();
  EXPECT_FALSE(platform::instance::activateRunning(folder, "lexoradict"));  // nobody runs yet

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = startRunningCopy(folder, pipeFds[1]);
  char role = 0;
  ASSERT_EQ(read(pipeFds[0], &role, 1), 1);
  ASSERT_EQ(role, 'p');

  EXPECT_FALSE(platform::instance::becomePrimary(folder, "lexoradict", {}));
  EXPECT_TRUE(platform::instance::activateRunning(folder, "lexoradict"));
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the running copy was not asked to come forward";

  // Once it has ended, the next start becomes the running copy.
  EXPECT_TRUE(platform::instance::becomePrimary(folder, "lexoradict", {}));
  platform::instance::release();
  close(pipeFds[0]);
  close(pipeFds[1]);
  std::filesystem::remove_all(folder);
}
