// What saves that were cut short leave behind, and clearing it away: the
// temporaries are made by real saves killed part-way (real processes), and
// the clearing removes those and nothing of a similar name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "files/FilesFixture.h"
#include "files/RecordFile.h"
#include "platform/fs.h"

namespace {

namespace stdfs = std::filesystem;
namespace fs = platform::fs;

TEST(LeftoverSaves, OnlyTheSaversOwnTemporaryNamesMatch) {
  struct Case {
    const char* entry;
    const char* name;
    bool leftover;
  };
  const Case cases[] = {
      {"config.tmp4242-0", "config", true},
      {"hist.txt.tmp1-123456", "hist.txt", true},
      {"stat.tmp99999999-4294967295", "stat", true},
      {"config", "config", false},
      {"config.tmp", "config", false},
      {"config.tmp42", "config", false},
      {"config.tmp42-", "config", false},
      {"config.tmp-0", "config", false},
      {"config.tmp4x2-0", "config", false},
      {"config.tmp42-0.bak", "config", false},
      {"config.tmp42-0-1", "config", false},
      {"config.tmp+42-0", "config", false},
      {"Config.tmp42-0", "config", false},   // the program saves "config" only
      {"myconfig.tmp42-0", "config", false},
      {"config.TMP42-0", "config", false},
      {"config.bak.tmp42-0", "config", false},
      {".tmp42-0", "", false},                // no name: nothing is a temporary of it
  };
  for (const Case& c : cases)
    EXPECT_EQ(lexora::isLeftoverTemporary(c.entry, c.name), c.leftover) << c.entry << " of " << c.name;
}

// A child saves a 1.3 MB history over and over and is killed at a random
// moment, until a kill has caught it mid-save (bounded: 200 kills).
std::vector<std::string> killSavesUntilOneIsCut(const std::string& folder) {
  const std::string big(1300000, 'h');
  for (int attempt = 0; attempt < 200; ++attempt) {
    pid_t child = fork();
    if (child == 0) {
      for (;;) fs::writeFile(folder + "hist.txt", big);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + (attempt * 397) % 4000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::vector<std::string> left;
    for (const std::string& name : fs::list(folder))
      if (name.rfind("hist.txt.tmp", 0) == 0) left.push_back(name);
    if (!left.empty()) return left;
  }
  return {};
}

TEST(LeftoverSaves, KilledSavesAreClearedAndSimilarNamesStay) {
  apptest::TempFolder t;
  const std::vector<std::string> killed = killSavesUntilOneIsCut(t.path);
  ASSERT_FALSE(killed.empty()) << "no kill caught a save part-way";
  for (const std::string& name : killed) EXPECT_TRUE(lexora::isLeftoverTemporary(name, "hist.txt")) << name;

  const char* foreign[] = {"config.tmp", "config.tmp12-", "Config.tmp1-2", "myconfig.tmp1-2", "config.tmp1-2.bak",
                           "lxdict.lxd.tmp1-2", "notes.txt", "stat.tmpl-2"};
  for (const char* name : foreign) std::ofstream(t.path + name) << "keep";
  for (const char* name : {"config.tmp77-0", "stat.tmp5-12", "wbconf.tmp8-3"}) std::ofstream(t.path + name) << "x";
  // A folder and a link under a temporary's name are nobody's save.
  stdfs::create_directory(t.path + "stat.tmp5-6");
  std::ofstream(t.path + "outside") << "outside";
  stdfs::create_symlink(t.path + "outside", t.path + "wbconf.tmp7-8");

  const int removed = lexora::removeLeftoverTemporaries(t.path, {"config", "stat", "hist.txt", "wbconf"});
  EXPECT_EQ(removed, static_cast<int>(killed.size()) + 3);
  for (const std::string& name : killed) EXPECT_FALSE(stdfs::exists(t.path + name)) << name;
  for (const char* name : {"config.tmp77-0", "stat.tmp5-12", "wbconf.tmp8-3"})
    EXPECT_FALSE(stdfs::exists(t.path + name)) << name;
  for (const char* name : foreign) EXPECT_EQ(fs::readFile(t.path + name), "keep") << name;
  EXPECT_TRUE(stdfs::is_directory(t.path + "stat.tmp5-6"));
  EXPECT_TRUE(stdfs::is_symlink(t.path + "wbconf.tmp7-8"));
  EXPECT_EQ(fs::readFile(t.path + "outside"), "outside");
  // A save that did finish before the kill is the user's file: it stays.
  if (stdfs::exists(t.path + "hist.txt")) {
    EXPECT_EQ(stdfs::file_size(t.path + "hist.txt"), 1300000u);
  }
}

}  // namespace
