// Two handsets sharing one account through the reference server, each with
// its own store on a real SQLite file and its own network worker, on
// loopback. The frame's part is played by the test: it answers
// UM_WB_SYNC_AGAIN with startSync and waits for the end of each exchange.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>

#include "support/ReferenceServer.h"
#include "net/NetworkWorker.h"
#include "platform/crypto.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "wordbook/WordbookMessages.h"
#include "wordbook/WordbookStore.h"

namespace lexora::test {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// One handset: a store in its own folder, its worker, and the results the
// store posts.
class Handset {
public:
  explicit Handset(const std::string& folder) {
    NetworkWorker::Options options;
    options.idlePoll = std::chrono::milliseconds(20);
    options.receiveTimeout = std::chrono::seconds(20);
    options.notify = [](platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam) { return true; };
    worker_ = std::make_unique<NetworkWorker>(options);
    worker_->start();
    store.setDirectory(toUtf16(folder));
    store.setNetworkWorker(worker_.get());
    store.setNotifier([this](std::uint32_t msg, platform::WParam) { onMessage(msg); });
    EXPECT_EQ(store.openStore(), StoreResult::Ok);
  }
  ~Handset() { worker_->stop(); }

  // Starts an exchange (login first when needed) and waits for its end;
  // returns the message that ended it, 0 when none came in time.
  std::uint32_t exchange(const std::function<void()>& start) {
    {
      std::lock_guard<std::mutex> g(mutex_);
      result_ = 0;
      rounds_ = 0;
    }
    start();
    std::unique_lock<std::mutex> g(mutex_);
    ended_.wait_for(g, std::chrono::seconds(60), [this] { return result_ != 0; });
    return result_;
  }
  std::uint32_t login(const std::u16string& name, const std::u16string& password) {
    return exchange([&] { store.loginDecision(name, password); });
  }
  std::uint32_t sync() {
    return exchange([&] { store.startSync(); });
  }
  int rounds() const {
    std::lock_guard<std::mutex> g(mutex_);
    return rounds_;
  }

  // Live words with their translations.
  std::set<std::pair<std::string, std::string>> words() {
    std::set<std::pair<std::string, std::string>> out;
    std::vector<WordEntry> list;
    EXPECT_EQ(store.listWords(u"", list, 0, 100000, true), StoreResult::Ok);
    for (auto& e : list) out.insert({toUtf8(e.word), toUtf8(e.trans)});
    return out;
  }

  WordbookStore store;

private:
  // Runs on the worker thread, as posting to the frame would.
  void onMessage(std::uint32_t msg) {
    if (msg == UM_WB_SYNC_AGAIN) {
      {
        std::lock_guard<std::mutex> g(mutex_);
        ++rounds_;
      }
      store.startSync();
      return;
    }
    if (msg == UM_WB_LOGGED_IN || msg == UM_WB_PROGRESS) return;
    std::lock_guard<std::mutex> g(mutex_);
    if (msg == UM_WB_SYNC_DONE) ++rounds_;
    result_ = msg;
    ended_.notify_all();
  }

  std::unique_ptr<NetworkWorker> worker_;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::uint32_t result_ = 0;
  int rounds_ = 0;
};

class WordbookServerTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-wbsrv-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/state");
    server_ = std::make_unique<ReferenceServer>(
        ReferenceServerOptions{.stateFolder = root_ + "/state", .answerMode = GetParam(), .data = {""}});
    ASSERT_GT(server_->port(), 0) << "the reference server did not start; see " << root_ << "/state/server.log";
    const std::string target = "=127.0.0.1:" + std::to_string(server_->port()) + "\n";
    // The worker resolves every server name when it sets up a connection.
    std::string ini = "[hosts]\n";
    for (const char* name : {"dict", "fanyi", "portal", "account"}) ini += name + (".lexora.test" + target);
    std::ofstream(root_ + "/device.ini") << ini;
    platform::registry::detach();
    ASSERT_TRUE(platform::device::boot(true, root_));
    platform::crypto::setKeyFile(root_ + "/protect.key");
  }
  void TearDown() override {
    server_.reset();
    if (HasFailure()) {
      std::ifstream log(root_ + "/state/server.log");
      std::cerr << "server log:\n" << log.rdbuf();
    }
    platform::registry::detach();
    platform::crypto::setKeyFile({});
    std::filesystem::remove_all(root_);
  }
  std::string handsetFolder(const char* name) { return root_ + "/" + name + "/wordbook"; }

  std::string root_;
  std::unique_ptr<ReferenceServer> server_;
};

TEST_P(WordbookServerTest, TwoHandsetsAgreeAfterAddsAndARemoval) {
  Handset a(handsetFolder("a"));
  Handset b(handsetFolder("b"));
  ASSERT_EQ(a.store.addWord(u"apple", u"[ˈæpl]", u"n. 苹果"), StoreResult::Ok);
  ASSERT_EQ(a.store.addWord(u"pear", u"", u"n. 梨"), StoreResult::Ok);
  ASSERT_EQ(a.store.addWord(u"o'clock", u"", u"adv. 点钟"), StoreResult::Ok);
  ASSERT_EQ(a.login(u"Alice", u"secret"), UM_WB_SYNC_DONE);
  ASSERT_EQ(b.store.addWord(u"kiwi", u"", u"n. 猕猴桃"), StoreResult::Ok);
  ASSERT_EQ(b.login(u"alice", u"secret"), UM_WB_SYNC_DONE);
  EXPECT_EQ(b.words(), (std::set<std::pair<std::string, std::string>>{
                           {"apple", "n. 苹果"}, {"kiwi", "n. 猕猴桃"}, {"o'clock", "adv. 点钟"}, {"pear", "n. 梨"}}));

  ASSERT_EQ(b.store.removeWord(u"pear"), StoreResult::Ok);
  ASSERT_EQ(b.sync(), UM_WB_SYNC_DONE);
  ASSERT_EQ(a.sync(), UM_WB_SYNC_DONE);  // the session of this run: no second login
  EXPECT_EQ(a.words(), b.words());
  EXPECT_EQ(a.words().size(), 3u);
  EXPECT_FALSE(a.store.containsWord(u"pear"));
  // Nothing is left pending on either handset.
  for (Handset* h : {&a, &b}) {
    EXPECT_NE(h->store.buildActionList().find("<action type=\"refresh\">"), std::string::npos);
  }

  Handset c(handsetFolder("c"));
  EXPECT_EQ(c.login(u"alice", u"wrong"), UM_WB_PASSWORD_WRONG);
}

TEST_P(WordbookServerTest, LongWordbookArrivesOverSeveralExchanges) {
  Handset a(handsetFolder("a"));
  Handset b(handsetFolder("b"));
  ASSERT_EQ(a.login(u"bob", u"pw"), UM_WB_SYNC_DONE);
  for (int i = 0; i < 650; ++i) ASSERT_EQ(a.store.addWord(toUtf16("word" + std::to_string(i)), u"", u"释义"), StoreResult::Ok);
  ASSERT_EQ(a.sync(), UM_WB_SYNC_DONE);
  ASSERT_EQ(b.login(u"bob", u"pw"), UM_WB_SYNC_DONE);
  EXPECT_GE(b.rounds(), 2);  // the server sends a page and asks for another exchange
  EXPECT_EQ(b.store.countWords(), 650);
  EXPECT_EQ(a.words(), b.words());
}

// Answers framed by length, chunked, and gzip-coded.
INSTANTIATE_TEST_SUITE_P(AnswerModes, WordbookServerTest, ::testing::Values("length", "chunked", "gzip"));

}  // namespace
}  // namespace lexora::test
