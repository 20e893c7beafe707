// A wordbook store on a real SQLite file in a fresh temporary device folder,
// with its messages and requests recorded and a clock the test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/text.h"
#include "wordbook/SqliteDb.h"
#include "wordbook/WordbookStore.h"

namespace lexora::test {

struct PostedMessage {
  std::uint32_t msg;
  platform::WParam wParam;
  friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

struct QueuedRequest {
  std::string text;  // UTF-8, as the worker sends it
  ResponseHandler* handler;
  ServerSlot slot;
};

// Sets TZ for the life of the object (POSIX zone strings, so no zone data
// is needed) and restores the previous value.
class ZoneGuard {
public:
  explicit ZoneGuard(const char* zone) {
    const char* old = std::getenv("TZ");
    if (old) old_ = old, hadOld_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (hadOld_) setenv("TZ", old_.c_str(), 1); else unsetenv("TZ");
    tzset();
  }

private:
  std::string old_;
  bool hadOld_ = false;
};

class WordbookFixture : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-wb-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    device_ = pattern;
    platform::crypto::setKeyFile(device_ + "/protect.key");
    directory_ = device_ + "/Program Files/LexoraDict/wordbook";
    store_ = makeStore();
  }

  void TearDown() override {
    store_.reset();
    platform::crypto::setKeyFile({});
    std::filesystem::remove_all(device_);
  }

  // A store wired to this fixture's recorders, not yet opened.
  std::unique_ptr<WordbookStore> makeStore() {
    auto store = std::make_unique<WordbookStore>();
    store->setDirectory(platform::text::toUtf16(directory_));
    store->setClock([this] { return clock_; });
    store->setNotifier([this](std::uint32_t msg, platform::WParam w) {
      std::lock_guard<std::mutex> g(mutex_);
      messages_.push_back({msg, w});
    });
    store->setRequestSink([this](const std::u16string& text, ResponseHandler* handler, ServerSlot slot) {
      std::lock_guard<std::mutex> g(mutex_);
      requests_.push_back({platform::text::toUtf8(text), handler, slot});
    });
    return store;
  }

  // Closes the store and opens the same file again, as a new start does.
  void restart() {
    store_.reset();
    store_ = makeStore();
    ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  }

  std::string dbPath() const { return directory_ + "/lexorawb.db"; }

  // A second connection to the same file, for looking at what is stored.
  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    SqliteDb db;
    db.open(dbPath());
    std::vector<std::vector<std::string>> out;
    for (SqliteQuery q = db.query(sql); !q.eof(); q.nextRow()) {
      std::vector<std::string> row;
      for (int i = 0; i < q.numFields(); ++i) row.push_back(q.getStringField(i, "NULL"));
      out.push_back(row);
    }
    return out;
  }
  void exec(const std::string& sql) {
    SqliteDb db;
    db.open(dbPath());
    db.execute(sql);
  }

  std::vector<PostedMessage> takeMessages() {
    std::lock_guard<std::mutex> g(mutex_);
    return std::exchange(messages_, {});
  }
  std::vector<QueuedRequest> takeRequests() {
    std::lock_guard<std::mutex> g(mutex_);
    return std::exchange(requests_, {});
  }

  std::string device_;
  std::string directory_;
  std::time_t clock_ = 1700000000;  // 2023-11-14 22:13:20 UTC
  std::unique_ptr<WordbookStore> store_;
  std::mutex mutex_;
  std::vector<PostedMessage> messages_;
  std::vector<QueuedRequest> requests_;
};

}  // namespace lexora::test
