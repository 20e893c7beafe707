// The wordbook file when things go wrong: a start killed while it creates
// the file, the file of an older build's cut-short creation, damaged or
// foreign files (never written into, never shown as an empty wordbook), and
// a full or read-only storage (what is stored still reads, nothing claims
// to be saved).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "StorageTraps.h"
#include "WordbookFixture.h"

extern char** environ;

namespace lexora::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string fileBytes(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class WordbookFileTest : public WordbookFixture {
protected:
  ZoneGuard zone_{"UTC0"};

  // What a first start leaves, and what the next start adds: the five
  // tables with one first row each.
  void expectFreshTables(const std::string& why) {
    EXPECT_EQ(rows("select name from sqlite_master where type='table' order by name"),
              (Rows{{"dbversion"}, {"lastUser"}, {"syncTime"}, {"users"}, {"wordbook"}}))
        << why;
    EXPECT_EQ(rows("select * from dbversion"), (Rows{{"1"}})) << why;
    EXPECT_EQ(rows("select * from lastUser"), (Rows{{"-1"}})) << why;
    EXPECT_EQ(rows("select * from syncTime"), (Rows{{"0", "0", "-1"}})) << why;
  }

  // A wordbook of `count` words made by a first start (and, when
  // `indexed`, opened once more so that it has its indexes).
  void makeWordbook(int count, bool indexed) {
    ASSERT_EQ(makeStore()->openStore(), StoreResult::Ok);
    std::string sql = "begin;";
    for (int i = 0; i < count; ++i)
      sql += "insert into wordbook values('word" + std::to_string(i) + "', '[p]', '释义', '2020-01-01 00:00:00', '0', 31, -1);";
    exec(sql + "commit;");
    if (indexed) {
      ASSERT_EQ(makeStore()->openStore(), StoreResult::Ok);
    }
  }
};

// ---- A start killed while it creates the file -----------------------------

// The helper program (OpenStoreHelper.cpp) opening the store in `folder`,
// its standard output on a pipe.
struct Helper {
  pid_t pid = -1;
  int output = -1;

  explicit Helper(const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = WORDBOOK_OPEN_HELPER;
    char* argv[] = {program.data(), const_cast<char*>(folder.c_str()), nullptr};
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    output = fds[0];
  }
  ~Helper() {
    if (output >= 0) close(output);
  }
  // Reads up to the first line feed: "go" once the store is about to open.
  std::string line() {
    std::string text;
    char c;
    while (read(output, &c, 1) == 1 && c != '\n') text += c;
    return text;
  }
  // True when the helper ended by itself, false when the kill ended it.
  bool reap() {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status);
  }
};

// Microseconds from "go" to the end of a helper that runs undisturbed: how
// long a first start takes to create the file here.
long creationTime(const std::string& folder) {
  std::filesystem::remove_all(folder);
  Helper h(folder);
  if (h.line() != "go") return 0;
  auto start = std::chrono::steady_clock::now();
  h.reap();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(WordbookFileTest, FirstStartKilledAnywhereStillGivesAWorkingWordbook) {
  long window = 0;
  for (int i = 0; i < 3; ++i) window = std::max(window, creationTime(directory_));
  ASSERT_GT(window, 0) << "the helper did not run";
  std::mt19937 random(20240517);
  std::uniform_int_distribution<long> delay(0, window);
  int cutShort = 0;  // kills that came before the helper had finished
  // Sixty kills, and more (up to 200) while fewer than ten have landed
  // during the creation: on a loaded machine the helper's timing varies.
  for (int trial = 0; trial < 200 && (trial < 60 || cutShort < 10); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::filesystem::remove_all(directory_);
    {
      Helper h(directory_);
      ASSERT_EQ(h.line(), "go");
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      kill(h.pid, SIGKILL);
      if (!h.reap()) ++cutShort;
    }
    auto store = makeStore();
    ASSERT_EQ(store->openStore(), StoreResult::Ok);
    ASSERT_EQ(store->addWord(u"apple", u"", u"n. 苹果"), StoreResult::Ok);
    store.reset();
    expectFreshTables("after the kill");
    ASSERT_EQ(makeStore()->openStore(), StoreResult::Ok);  // the next start, with its indexes
    EXPECT_EQ(rows("select word from wordbook"), (Rows{{"apple"}}));
  }
  EXPECT_GE(cutShort, 10) << "too few kills landed while the file was being made";
}

// Files that an older build left when its first start was cut short after
// any of its statements: each is completed, with one first row per table.
TEST_F(WordbookFileTest, CreationCutShortByAnOlderBuildIsCompleted) {
  const char* const older[] = {
      "create table dbversion (ver int);",
      "insert into dbversion values (1);",
      "create table lastUser (userId integer);",
      "insert into lastUser values (-1);",
      ("create table users (userId integer primary key, user varchar(64), password varchar(64), "
       "md5password varchar(33));"),
      "create table syncTime (svrtime varchar(32), loctime varchar(32), userId integer);",
      "insert into syncTime values('0', '0', -1);",
  };
  for (std::size_t done = 0; done <= std::size(older); ++done) {
    const std::string why = std::to_string(done) + " statements";
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    {
      SqliteDb db;
      db.open(dbPath());
      for (std::size_t i = 0; i < done; ++i) db.execute(older[i]);
    }
    auto store = makeStore();
    EXPECT_EQ(store->openStore(), StoreResult::Ok) << why;
    EXPECT_EQ(store->addWord(u"pear", u"", u""), StoreResult::Ok) << why;
    EXPECT_EQ(store->countWords(), 1) << why;
    store.reset();
    expectFreshTables(why);
  }
}

// ---- Damaged and foreign files ---------------------------------------------

TEST_F(WordbookFileTest, DamagedOrForeignFileIsLeftAsItIsAndSaidToBeUnreadable) {
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"text file", [&] { writeBytes(dbPath(), std::string(3000, 't') + "\nnot a wordbook\n"); }},
      {"truncated",
       [&] {
         makeWordbook(400, true);
         std::string bytes = fileBytes(dbPath());
         writeBytes(dbPath(), bytes.substr(0, bytes.size() / 2));
       }},
      {"scrambled pages",
       [&] {
         makeWordbook(400, true);
         std::string bytes = fileBytes(dbPath());
         std::mt19937 random(7);
         for (std::size_t page = 2; page * 4096 < bytes.size(); ++page) {
           if (random() % 2) continue;
           for (std::size_t i = page * 4096; i < (page + 1) * 4096 && i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(random());
         }
         writeBytes(dbPath(), bytes);
       }},
      {"folder", [&] { std::filesystem::create_directories(dbPath() + "/inside"); }},
      {"another program's database",
       [&] {
         SqliteDb db;
         db.open(dbPath());
         db.execute("create table wordbook (word text, meaning text); insert into wordbook values ('a', 'b');");
       }},
      {"cut-short creation holding an account",
       [&] {
         SqliteDb db;
         db.open(dbPath());
         db.execute("create table dbversion (ver int); create table lastUser (userId integer);"
                    "create table users (userId integer primary key, user varchar(64), password varchar(64), "
                    "md5password varchar(33)); insert into users values (1, 'alice', '', '');");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    c.make();
    const bool folder = std::filesystem::is_directory(dbPath());
    const std::string before = folder ? "" : fileBytes(dbPath());

    auto store = makeStore();
    static_cast<void>(store->openStore());  // some damage shows only at the first read
    std::vector<WordEntry> list;
    EXPECT_EQ(store->countWords(), -1);
    EXPECT_EQ(store->listWords(u"", list, 0, 10, false), StoreResult::Failed);
    EXPECT_FALSE(store->containsWord(u"word1"));
    EXPECT_EQ(store->addWord(u"apple", u"", u""), StoreResult::Failed);
    EXPECT_EQ(store->removeWord(u"word1"), StoreResult::Failed);
    EXPECT_EQ(store->clearWords(), StoreResult::Failed);
    EXPECT_EQ(store->health(), WordbookHealth::Unreadable);
    store.reset();

    if (folder) {
      EXPECT_TRUE(std::filesystem::is_directory(dbPath() + "/inside"));
    } else {
      EXPECT_TRUE(fileBytes(dbPath()) == before) << "the file was written into";
    }
    EXPECT_FALSE(std::filesystem::exists(dbPath() + "-journal"));
  }
}

// ---- Full and read-only storage ---------------------------------------------

// A full storage at the very first start: nothing can be made, and the
// store says why rather than looking like an empty wordbook.
TEST_F(WordbookFileTest, FirstStartOnAFullStorageSaysSo) {
  FullStorage full(directory_);
  if (full.simulated()) std::cout << "no private mounts here: a file-size limit stands in for the full storage\n";
  EXPECT_EQ(store_->openStore(), StoreResult::Failed);
  EXPECT_EQ(store_->health(), WordbookHealth::Unwritable);
  EXPECT_FALSE(std::filesystem::exists(dbPath()));
  EXPECT_EQ(store_->addWord(u"apple", u"", u""), StoreResult::Failed);
}

// The wordbook of a logged-in account, written by a first start (so its
// indexes are still to be made), on a storage that then fills up: the
// account and its words still load, nothing claims to be saved, and once
// there is room again saving works.
TEST_F(WordbookFileTest, FullStorageKeepsTheAccountAndItsWordsReadable) {
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  store_->setCredentials(u"alice", u"secret");
  ASSERT_EQ(store_->recordLogin(), StoreResult::Ok);
  for (auto w : {u"apple", u"pear", u"plum"}) ASSERT_EQ(store_->addWord(w, u"", u""), StoreResult::Ok);
  const int account = store_->userId();
  store_.reset();

  FullStorage full(directory_);
  if (full.simulated()) std::cout << "no private mounts here: a file-size limit stands in for the full storage\n";
  store_ = makeStore();
  EXPECT_EQ(store_->openStore(), StoreResult::Failed);  // the indexes could not be made
  EXPECT_EQ(store_->health(), WordbookHealth::Unwritable);
  EXPECT_EQ(store_->userId(), account);
  ASSERT_TRUE(store_->storedCredentials());
  EXPECT_EQ(store_->storedCredentials()->name, u"alice");
  EXPECT_EQ(store_->countWords(), 3);
  EXPECT_TRUE(store_->containsWord(u"pear"));
  EXPECT_EQ(store_->addWord(u"fig", u"", u""), StoreResult::Failed);
  EXPECT_EQ(store_->removeWord(u"pear"), StoreResult::Failed);
  EXPECT_EQ(store_->clearWords(), StoreResult::Failed);
  EXPECT_EQ(store_->countWords(), 3);
  EXPECT_EQ(store_->health(), WordbookHealth::Unwritable);

  full.makeRoom();
  EXPECT_EQ(store_->addWord(u"fig", u"", u""), StoreResult::Ok);
  EXPECT_EQ(store_->health(), WordbookHealth::Ready);
  EXPECT_EQ(store_->countWords(), 4);
}

TEST_F(WordbookFileTest, ReadOnlyStorageReadsAndRefusesEveryChange) {
  makeWordbook(2, true);
  ReadOnlyStorage readOnly(directory_);
  if (!readOnly.available()) GTEST_SKIP() << "no private mounts here for a read-only bind";
  const std::string before = fileBytes(dbPath());
  EXPECT_EQ(store_->openStore(), StoreResult::Ok);
  EXPECT_EQ(store_->health(), WordbookHealth::Unwritable);
  EXPECT_EQ(store_->countWords(), 2);
  EXPECT_EQ(store_->addWord(u"fig", u"", u""), StoreResult::Failed);
  EXPECT_EQ(store_->removeWord(u"word1"), StoreResult::Failed);
  EXPECT_EQ(store_->countWords(), 2);
  EXPECT_TRUE(fileBytes(dbPath()) == before);
}

}  // namespace
}  // namespace lexora::test
