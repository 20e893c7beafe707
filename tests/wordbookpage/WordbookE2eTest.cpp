// The installed program as a user drives it: on the wordbook tab, log in
// through the login page, see the words another handset saved on the same
// account, sort them, delete one, synchronise again, and find the removal
// on the other handset; the order survives in "wbconf". Against the
// reference server on loopback; the other handset is a store with a
// network worker in the test process.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "ServerProcess.h"
#include "e2e/ProgramUnderTest.h"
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

// The other handset: a store and its worker, waited on per exchange.
class OtherHandset {
public:
  explicit OtherHandset(const std::string& folder) {
    NetworkWorker::Options options;
    options.idlePoll = std::chrono::milliseconds(20);
    options.receiveTimeout = std::chrono::seconds(20);
    options.notify = [](platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam) { return true; };
    worker_ = std::make_unique<NetworkWorker>(options);
    worker_->start();
    store.setDirectory(toUtf16(folder));
    store.setNetworkWorker(worker_.get());
    store.setNotifier([this](std::uint32_t msg, platform::WParam) {
      if (msg == UM_WB_SYNC_AGAIN) return store.startSync();
      if (msg == UM_WB_LOGGED_IN || msg == UM_WB_PROGRESS) return;
      std::lock_guard<std::mutex> g(mutex_);
      result_ = msg;
      ended_.notify_all();
    });
    EXPECT_EQ(store.openStore(), StoreResult::Ok);
  }
  ~OtherHandset() { worker_->stop(); }

  std::uint32_t exchange(const std::function<void()>& start) {
    {
      std::lock_guard<std::mutex> g(mutex_);
      result_ = 0;
    }
    start();
    std::unique_lock<std::mutex> g(mutex_);
    ended_.wait_for(g, std::chrono::seconds(60), [this] { return result_ != 0; });
    return result_;
  }

  WordbookStore store;

private:
  std::unique_ptr<NetworkWorker> worker_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::uint32_t result_ = 0;
};

const e2e::WindowLine* find(const std::vector<e2e::WindowLine>& windows, const std::string& cls, int id = -1) {
  for (const auto& w : windows) {
    if (w.className == cls && (id < 0 || w.id == id)) return &w;
  }
  return nullptr;
}

class WordbookE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-wbe2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    server_ = std::make_unique<ServerProcess>(root_ + "/server", std::vector<ServerProcess::Account>{{"carol", "right"}});
    ASSERT_GT(server_->port(), 0);
    // The other handset resolves the server names through the same table.
    std::ofstream(root_ + "/device.ini") << server_->hostsSection();
    platform::registry::detach();
    ASSERT_TRUE(platform::device::boot(true, root_));
    platform::crypto::setKeyFile(root_ + "/protect.key");
  }
  void TearDown() override {
    platform::registry::detach();
    platform::crypto::setKeyFile({});
    server_.reset();
    std::filesystem::remove_all(root_);
  }

  // The rows of the word list (words only when meanings are hidden).
  std::vector<std::string> items(e2e::ProgramUnderTest& p, int* selected = nullptr) {
    std::vector<std::string> answer = p.command("items 6020");
    EXPECT_FALSE(answer.empty());
    if (answer.empty()) return {};
    if (selected) *selected = std::atoi(answer[0].substr(answer[0].find('=') + 1).c_str());
    std::vector<std::string> rows;
    for (std::size_t i = 1; i < answer.size(); ++i) rows.push_back(answer[i].substr(0, answer[i].find('\t')));
    return rows;
  }
  void tapCentre(e2e::ProgramUnderTest& p, const e2e::WindowLine& w) {
    p.command("tap " + std::to_string((w.left + w.right) / 2) + " " + std::to_string((w.top + w.bottom) / 2));
  }
  // Waits (on the program's clock) until the result popup is open, then
  // presses its "确定".
  bool closeResultPopup(e2e::ProgramUnderTest& p) {
    for (int i = 0; i < 300; ++i) {
      const e2e::WindowLine* popup = find(p.tree(), "Dialog");
      if (popup && popup->visible) {
        p.command("softkey left");
        return true;
      }
      p.command("wait 100");
    }
    return false;
  }
  // The sync command, the login page (typed into when `name` is given), "确定".
  void synchronise(e2e::ProgramUnderTest& p, const std::string& name, const std::string& password) {
    p.command("menu 32856");
    auto windows = p.tree();
    const e2e::WindowLine* login = find(windows, "LexoraLoginPage");
    ASSERT_TRUE(login && login->visible);
    if (!name.empty()) {
      p.command("type " + name);
      const e2e::WindowLine* box = find(windows, "STATIC", 9001);
      ASSERT_NE(box, nullptr);
      tapCentre(p, *box);
      p.command("type " + password);
    }
    p.command("softkey left");
    ASSERT_TRUE(closeResultPopup(p));
    EXPECT_FALSE(find(p.tree(), "LexoraLoginPage")->visible);
  }

  std::string root_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(WordbookE2eTest, LogInSortDeleteAndSynchroniseWithAnotherHandset) {
  OtherHandset other(root_ + "/other/wordbook");
  for (const char16_t* w : {u"pear", u"apple", u"kiwi"}) ASSERT_EQ(other.store.addWord(w, u"", u"n. 水果"), StoreResult::Ok);
  ASSERT_EQ(other.exchange([&] { other.store.loginDecision(u"carol", u"right"); }), UM_WB_SYNC_DONE);

  e2e::ProgramUnderTest program("[screen]\nwidth=480\nheight=640\ndpi=192\n" + server_->hostsSection());
  ASSERT_TRUE(program.install());
  ASSERT_TRUE(program.start());
  // The wordbook tab: control 2 of the frame.
  const e2e::WindowLine* tab = nullptr;
  auto windows = program.tree();
  for (const auto& w : windows) {
    if (w.className == "STATIC" && w.id == 2 && w.depth == 2) tab = &w;
  }
  ASSERT_NE(tab, nullptr);
  tapCentre(program, *tab);
  EXPECT_TRUE(items(program).empty());

  synchronise(program, "Carol", "right");
  std::vector<std::string> words = items(program);
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, (std::vector<std::string>{"apple", "kiwi", "pear"}));

  program.command("menu 32852");  // alphabetical
  EXPECT_EQ(items(program), (std::vector<std::string>{"apple", "kiwi", "pear"}));
  program.command("key Down");
  program.command("key Down");
  program.command("menu 32857");  // delete kiwi
  int selected = -1;
  EXPECT_EQ(items(program, &selected), (std::vector<std::string>{"apple", "pear"}));
  EXPECT_EQ(selected, 1);

  synchronise(program, "", "");  // the same account, already filled in
  ASSERT_EQ(other.exchange([&] { other.store.startSync(); }), UM_WB_SYNC_DONE);
  EXPECT_FALSE(other.store.containsWord(u"kiwi"));
  EXPECT_TRUE(other.store.containsWord(u"pear"));

  EXPECT_EQ(program.terminate(), 0);
  std::ifstream in(program.programFolder() + "wbconf", std::ios::binary);
  std::string wbconf{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(wbconf.size(), 20u);
  EXPECT_EQ(wbconf.substr(0, 8), std::string("\0\0\0\0\1\0\0\0", 8)) << "alphabetical, meanings shown";
}

}  // namespace
}  // namespace lexora::test
