// Logging in and synchronising through the wordbook page, the login page and
// the frame's reactions, against the reference server on loopback, with a
// second handset (a store and network worker of its own) sharing the
// account. The test frame shows status texts through the toolkit's real
// wait bar and popups, pressing a popup's "确定" as soon as it opens.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "PageFixture.h"
#include "ServerProcess.h"
#include "net/NetworkWorker.h"
#include "platform/menubar.h"
#include "platform/registry.h"
#include "ui/FrameStatus.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"
#include "ui/WaitBar.h"
#include "wordbook/LoginPage.h"
#include "wordbook/WordDetailView.h"
#include "wordbook/WordbookFrameReactions.h"
#include "wordbook/WordbookMessages.h"
#include "wordbook/WordbookPage.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora::test {
namespace {

using namespace platform;
using platform::text::toUtf16;
using platform::text::toUtf8;

// Two stores, each with a network worker of its own, exchange words through one server process.
// The store under test is driven by commands, typed text and soft keys, and its results come back
// as frame messages that the test thread must pump. The other handset has no message loop: its
// worker thread reports the end of an exchange through a condition variable while the test thread
// waits. Each test calls start() before anything else, because the server, the screen, the store
// and the windows are made there and not in a SetUp().
std::unique_ptr<NetworkWorker> makeWorker() {
  NetworkWorker::Options options;
  options.idlePoll = std::chrono::milliseconds(20);
  options.receiveTimeout = std::chrono::seconds(20);
  options.connectTimeout = std::chrono::seconds(10);
  options.notify = [](Hwnd, std::uint32_t, WParam, LParam) { return true; };
  auto worker = std::make_unique<NetworkWorker>(options);
  worker->start();
  return worker;
}

// The other handset: no windows, just its store and worker; the test waits
// for the end of each exchange.
class OtherHandset {
public:
  // The store is declared before the worker and is therefore constructed first, although only the
  // worker appears in the initialiser list. The notifier must be set before an exchange starts, or
  // exchange() would never learn of its end.
  explicit OtherHandset(const std::string& folder) : worker_(makeWorker()) {
    store.setDirectory(toUtf16(folder));
    store.setNetworkWorker(worker_.get());
    store.setNotifier([this](std::uint32_t msg, WParam) { onMessage(msg); });
    EXPECT_EQ(store.openStore(), StoreResult::Ok);
  }
  // The worker thread calls onMessage(), so it is stopped before the mutex and the condition
  // variable are destroyed.
  ~OtherHandset() { worker_->stop(); }

  // Starts an exchange and blocks until onMessage() records its final message. Returns that
  // message, or 0 if none comes within 60 seconds.
  std::uint32_t exchange(const std::function<void()>& start) {
    {
      std::lock_guard<std::mutex> g(mutex_);
      // Reset before start(), because the answer may arrive before the wait begins; the predicate
      // then finds it already set.
      result_ = 0;
    }
    // Called without the lock, since a notification raised during the call would take the same
    // mutex in onMessage().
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

  WordbookStore store;

private:
  // Worker thread.
  void onMessage(std::uint32_t msg) {
    // Not an end: the next exchange is started from here while exchange() keeps waiting, so its
    // caller sees just the outcome of the last round.
    if (msg == UM_WB_SYNC_AGAIN) {
      store.startSync();
      return;
    }
    // Steps on the way are skipped; any other message, success or failure, ends the wait.
    if (msg == UM_WB_LOGGED_IN || msg == UM_WB_PROGRESS) return;
    std::lock_guard<std::mutex> g(mutex_);
    result_ = msg;
    ended_.notify_all();
  }

  std::unique_ptr<NetworkWorker> worker_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::uint32_t result_ = 0;
};

struct Status {
  std::u16string text;
  int kind;
};

class LoginFlowTest : public ::testing::Test, public PageFixture {
protected:
  // `serverUp` false: the names lead to a loopback port where nothing
  // listens.
  void start(bool serverUp) {
    // mkdtemp writes the folder's final name into this array, so it has to be writable and cannot
    // be a pointer to a literal.
    char pattern[] = "/tmp/lexora-wbflow-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::string hosts = "[hosts]\naccount.lexora.test=127.0.0.1:1\ndict.lexora.test=127.0.0.1:1\n";
    if (serverUp) {
      // The server knows a single account, "carol" with "right"; the other names and passwords in
      // these tests rely on being refused.
      server_ = std::make_unique<ServerProcess>(root_ + "/server", std::vector<ServerProcess::Account>{{"carol", "right"}});
      ASSERT_GT(server_->port(), 0) << "the reference server did not start; see " << root_ << "/server/server.log";
      // The server must be running by now, because its port goes into the hosts text that
      // openPageScreen receives below.
      hosts = server_->hostsSection();
    }
    registry::detach();
    openPageScreen(Screen::Big, hosts);
    worker_ = makeWorker();
    store_->setNetworkWorker(worker_.get());
    Rect client = getClientRect(frame_);
    ASSERT_TRUE(waitBar_.create(frame_, client));
    ASSERT_NE(login_.create(frame_, client), kNoWindow);
    ASSERT_NE(detail_.create(frame_, client), kNoWindow);
    ASSERT_NE(page_.create(frame_, pageRect(), store_.get()), kNoWindow);
    fillLoginPage(login_, *store_);
    page_.show(true);
    parts_ = {frame_, store_.get(), &page_, &login_, &detail_};
    frameHook() = [this](std::uint32_t msg, WParam w, LParam l) { return frameMessage(msg, w, l); };
    pumpFor(0);
  }
  // The worker stops first, since its thread may still be using the store that closePageScreen
  // destroys. It can be null if start() failed early. The server log is printed before its folder
  // is removed.
  void TearDown() override {
    if (worker_) worker_->stop();
    closePageScreen();
    registry::detach();
    if (HasFailure() && !root_.empty()) {
      std::ifstream log(root_ + "/server/server.log");
      std::cerr << "server log:\n" << log.rdbuf();
    }
    server_.reset();
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  // Records and shows statuses, restores the focus, and leaves the rest to the wordbook's
  // reactions. A true result tells the frame that the message is dealt with.
  bool frameMessage(std::uint32_t msg, WParam w, LParam l) {
    if (msg == UM_SHOW_STATUS) {
      const char16_t* text = reinterpret_cast<const char16_t*>(w);
      int kind = static_cast<int>(l);
      statuses_.push_back({text ? text : u"", kind});
      if (kind == STATUS_ERROR || kind == STATUS_SUCCESS) {
        // The press is queued before onShowStatus opens the popup and runs from the message loop.
        // If no popup is open by then, it does nothing.
        queueCall([] {
          if (noticePopup().isOpen()) menubar::pressKey(noticePopup().menuBar(), 0);
        });
      }
      onShowStatus(frame_, waitBar_, text, kind);
      return true;
    }
    if (msg == UM_RESTORE_FOCUS) {
      restoreWordbookFocus(parts_);
      return true;
    }
    // Counted and then passed on, because the reaction still has to start the next exchange.
    if (msg == UM_WB_SYNC_AGAIN) ++rounds_;
    return handleWordbookFrameMessage(parts_, msg, w, l);
  }

  // The sync command, the login page, the typed account and "确定"; then
  // the loop runs until a result popup has come and gone. Returns the
  // result's status text.
  std::u16string syncThroughThePage(std::u16string_view name, std::u16string_view password) {
    // A result left from an earlier call would otherwise be returned at once.
    statuses_.clear();
    sendMessage(page_.window(), WM_COMMAND, makeWParam(res::IDC_WB_SYNC, 0), 0);
    pumpFor(0);
    EXPECT_TRUE(login_.visible());
    // The boxes may still hold the remembered account or the last attempt, and typed text would be
    // added to it.
    login_.fill(u"", u"");
    setFocus(login_.nameBox().edit());
    queueText(name);
    // Queued text goes to the window with the focus, so the name must be consumed before the focus
    // moves to the password box.
    pumpFor(0);
    setFocus(login_.passwordBox().edit());
    queueText(password);
    pumpFor(0);
    menubar::pressKey(login_.menuBar(), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      pumpPending();
      for (const Status& s : statuses_) {
        if (s.kind == STATUS_ERROR || s.kind == STATUS_SUCCESS) {
          // One more round lets messages behind the result take effect, so callers find the popup
          // closed and the login page in its final state.
          pumpPending();
          return s.text;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker thread answers
    }
    // Equals none of the expected texts, so a timeout fails the caller's comparison.
    return u"(no result)";
  }
  std::set<std::u16string> listedWords() {
    std::set<std::u16string> words;
    // The "more" row carries no word and is passed over.
    for (int i = 0; i < page_.list().rowCount(); ++i) {
      if (!page_.list().isMoreRow(i)) words.insert(page_.list().wordRow(i)->word());
    }
    return words;
  }
  bool sawStatus(std::u16string_view text, int kind) const {
    for (const Status& s : statuses_) {
      if (s.text == text && s.kind == kind) return true;
    }
    return false;
  }

  std::string root_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<NetworkWorker> worker_;
  WaitBar waitBar_;
  LoginPage login_;
  WordDetailView detail_;
  WordbookPage page_;
  WordbookFrameParts parts_;
  std::vector<Status> statuses_;
  // Counts over the whole test; syncThroughThePage does not reset it.
  int rounds_ = 0;
};

struct Attempt {
  const char16_t* name;
  const char16_t* password;
  const char16_t* result;
  bool loginStays;
};

TEST_F(LoginFlowTest, FromRefusedAttemptsToASynchronisedList) {
  start(true);
  OtherHandset other(root_ + "/other/wordbook");
  ASSERT_EQ(other.store.addWord(u"apple", u"[ˈæpl]", u"n. 苹果"), StoreResult::Ok);
  ASSERT_EQ(other.store.addWord(u"pear", u"", u"n. 梨"), StoreResult::Ok);
  ASSERT_EQ(other.login(u"carol", u"right"), UM_WB_SYNC_DONE);
  // Added before any login on this handset, so the word belongs to no account until the successful
  // attempt.
  ASSERT_EQ(store_->addWord(u"kiwi", u"", u"n. 猕猴桃"), StoreResult::Ok);

  // The first two are refused by the page itself and the next two after asking the server. The
  // last succeeds despite its capital C because the name is put into lower case.
  const Attempt attempts[] = {
      {u"no body", u"x", u"请填写正确的用户名", true},
      {u"carol", u"", u"请填写密码", true},
      {u"nobody", u"pw", u"用户名或密码错误", true},
      {u"carol", u"wrong", u"用户名或密码错误", true},
      {u"Carol", u"right", u"单词本同步成功", false},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(toUtf8(a.name));
    EXPECT_EQ(syncThroughThePage(a.name, a.password), a.result);
    EXPECT_EQ(login_.visible(), a.loginStays);
    if (a.loginStays) {
      EXPECT_TRUE(menubar::isKeyEnabled(login_.menuBar(), 0)) << "the user may try again";
      // The sync command of the next attempt has to open the page anew.
      login_.hide();
      pumpPending();
    }
  }
  EXPECT_TRUE(sawStatus(u"正在登录Corvane通行证", STATUS_PROGRESS));
  EXPECT_TRUE(sawStatus(u"正在同步单词本", STATUS_SYNC_PROGRESS));
  EXPECT_FALSE(noticePopup().isOpen());
  EXPECT_FALSE(waitBar_.shown());
  // The list was reloaded from the merged wordbook: the other handset's
  // words and the anonymous word that passed to the account.
  EXPECT_EQ(listedWords(), (std::set<std::u16string>{u"apple", u"kiwi", u"pear"}));
  EXPECT_EQ(store_->storedCredentials()->name, u"carol");

  // A removal here reaches the other handset, and its new word comes back.
  int pear = -1;
  for (int i = 0; i < page_.list().rowCount(); ++i) {
    if (page_.list().wordRow(i)->word() == u"pear") pear = i;
  }
  ASSERT_GE(pear, 0);
  page_.list().select(pear);
  sendMessage(page_.window(), WM_COMMAND, makeWParam(res::IDC_WB_DELETE, 0), 0);
  EXPECT_EQ(syncThroughThePage(u"carol", u"right"), u"单词本同步成功");
  // The order matters: this handset has uploaded the removal first, and the other one fetches it
  // now. For "plum" below the roles are swapped.
  ASSERT_EQ(other.sync(), UM_WB_SYNC_DONE);
  EXPECT_FALSE(other.store.containsWord(u"pear"));
  EXPECT_TRUE(other.store.containsWord(u"kiwi"));
  ASSERT_EQ(other.store.addWord(u"plum", u"", u"n. 李子"), StoreResult::Ok);
  ASSERT_EQ(other.sync(), UM_WB_SYNC_DONE);
  EXPECT_EQ(syncThroughThePage(u"carol", u"right"), u"单词本同步成功");
  EXPECT_EQ(listedWords(), (std::set<std::u16string>{u"apple", u"kiwi", u"plum"}));
}

TEST_F(LoginFlowTest, AFlaggedRemoveLeadsToASecondExchange) {
  start(true);
  OtherHandset other(root_ + "/other/wordbook");
  ASSERT_EQ(other.login(u"carol", u"right"), UM_WB_SYNC_DONE);
  // Enough words that the server does not deliver them in one exchange; the other handset uploads
  // them before this one logs in.
  for (int i = 0; i < 650; ++i) ASSERT_EQ(other.store.addWord(toUtf16("word" + std::to_string(i)), u"", u"释义"), StoreResult::Ok);
  ASSERT_EQ(other.sync(), UM_WB_SYNC_DONE);

  EXPECT_EQ(syncThroughThePage(u"carol", u"right"), u"单词本同步成功");
  // At least one, since the number of rounds depends on how the server splits the words.
  EXPECT_GE(rounds_, 1) << "the server sent a page and asked for another exchange";
  EXPECT_EQ(page_.total(), 650);
  EXPECT_EQ(listedWords().size(), 650u);
}

TEST_F(LoginFlowTest, NetworkDownClosesTheLoginPage) {
  start(false);
  // Both host names lead to port 1, so the attempt ends with an error status and not with the
  // timeout text.
  EXPECT_EQ(syncThroughThePage(u"carol", u"right"), u"暂时无法访问网络");
  EXPECT_FALSE(login_.visible());
  EXPECT_TRUE(store_->sessionCookie().empty());
}

}  // namespace
}  // namespace lexora::test
