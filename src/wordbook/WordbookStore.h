// The personal wordbook: one SQLite file ("wordbook/lexorawb.db" in the
// program folder) holding the saved words of every account that has used
// the handset, the remembered last account and the synchronisation times.
//
// One object owns the connection. The window thread (pages) and the network
// worker thread (login and sync replies) both call it; one re-entrant lock
// serialises them. Every operation catches the database wrapper's exception
// and reports failure by its return value. Results of login and
// synchronisation reach the main frame as UM_WB_ messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ServerSlot.h"
#include "platform/window.h"
#include "wordbook/LoginReplyHandler.h"
#include "wordbook/SqliteDb.h"
#include "wordbook/SyncReply.h"
#include "wordbook/SyncReplyHandler.h"

namespace lexora {

class CppSQLite3Exception;
class NetworkWorker;

inline constexpr int OPTYPE_ADDED = 31;
inline constexpr int OPTYPE_REMOVED = 43;
inline constexpr int OPTYPE_SYNCED = 88;
inline constexpr int ANONYMOUS_USER = -1;

// One listed word, converted from the UTF-8 columns.
struct WordEntry {
  std::u16string word;
  std::u16string phonetic;
  std::u16string trans;
  std::u16string createTime;
};

// What the store can do with its file; the pages word their texts by it.
enum class WordbookHealth {
  Ready,       // read and written as usual
  Unreadable,  // not a wordbook, damaged, or a folder in its place: the file
               // is left as it is and nothing is written into it
  Unwritable,  // the storage is full or read-only: what is stored can be
               // read, nothing new is saved
};

// How a store operation ended. Failed says nothing about why: health() does.
enum class StoreResult {
  Ok = 0,
  Failed = -1,
};

// The account name and password as typed (what the login page shows).
struct StoredCredentials {
  std::u16string name;
  std::u16string password;
};

class WordbookStore {
public:
  // Receives every UM_WB_ message with its wParam (lParam is always 0).
  using Notifier = std::function<void(std::uint32_t msg, platform::WParam wParam)>;
  // Carries a finished request text to the server of `slot` and its answer
  // to `handler` (the store's own login or sync handler, which calls
  // onLoginReply or onSyncReply): the network worker's queueRequest.
  using RequestSink = std::function<void(const std::u16string& text, ResponseHandler* handler, ServerSlot slot)>;
  // Seconds since 1970 (UTC); the system clock unless a test sets another.
  using Clock = std::function<std::time_t()>;

  static constexpr char kFileName[] = "lexorawb.db";
  // Upper bound of one action list; rows beyond it stay pending and go out
  // with the next exchange.
  static constexpr std::size_t kMaxActionListBytes = 8u << 20;

  WordbookStore();
  ~WordbookStore();
  WordbookStore(const WordbookStore&) = delete;
  WordbookStore& operator=(const WordbookStore&) = delete;

  // Set up by the main frame before openStore.
  void setDirectory(std::u16string directory);
  void setNotificationWindow(platform::Hwnd window);  // posts through platform::postMessage
  void setNotifier(Notifier notifier);
  void setNetworkWorker(NetworkWorker* worker);       // queueRequest of the worker
  void setRequestSink(RequestSink sink);
  void setClock(Clock clock);

  // Store operations.
  // Opens or creates the file. An existing file is first read without
  // writing: only a wordbook, or a creation cut short that holds no words
  // or accounts (it is completed), is written into; anything else is left
  // closed and untouched. Failed: see health for why.
  [[nodiscard]] StoreResult openStore();
  [[nodiscard]] StoreResult createDatabase(const std::string& path);
  void deleteDatabase();
  int countWords();
  bool containsWord(const char16_t* word);
  bool containsWord(std::u16string_view word) { return containsWord(std::u16string(word).c_str()); }
  // Appends one page; on a failure the rows appended so far stay.
  StoreResult listWords(std::u16string_view anchor, std::vector<WordEntry>& list, int offset, int count,
                        bool alphabetical);
  [[nodiscard]] StoreResult addWord(std::u16string_view word, std::u16string_view phonetic,
                                    std::u16string_view trans);
  [[nodiscard]] StoreResult removeWord(std::u16string_view word);
  [[nodiscard]] StoreResult clearWords();
  StoreResult loadLastUser();
  StoreResult loadSyncTimes();
  std::string serverNowMillis();

  // Account login.
  std::optional<StoredCredentials> storedCredentials() const;
  void setCredentials(std::u16string_view name, std::u16string_view password);
  void clearCredentials();
  // The frame's login decision: takes the typed name (lower-cased here) and
  // password, replaces the credentials when they differ from the stored
  // ones, then starts the synchronisation. Returns true when a login
  // request will be sent (credentials changed or no session yet).
  bool loginDecision(std::u16string_view typedName, std::u16string_view typedPassword);
  void startSync();
  void sendLogin();
  void onLoginReply(int kind, const char* sessionValue);
  StoreResult recordLogin();
  void copyWordsFromUser(int sourceUserId);

  // Synchronisation.
  void sendSyncRequest();
  std::string buildActionList();
  void onSyncReply(int kind, std::int64_t servertimestamp, const std::vector<AlterRecord>& alters);

  // State, for the frame and for checks.
  int userId() const;
  std::int64_t svrtime() const;
  std::uint32_t loctime() const;
  int bias() const;
  std::u16string sessionCookie() const;
  std::string databasePath() const;
  WordbookHealth health() const { return health_.load(); }

private:
  void notify(std::uint32_t msg, platform::WParam wParam) const;
  void queue(const std::u16string& text, ServerSlot slot);
  static void loginReplyThunk(int result, void* store, const char* sessionValue);
  static void syncReplyThunk(int result, void* store, std::int64_t servertimestamp,
                             const std::vector<AlterRecord>& alters);
  std::time_t now() const;
  std::string serverNowMillisLocked();
  [[nodiscard]] StoreResult openExisting(const std::string& path);
  [[nodiscard]] StoreResult makeTables();
  [[nodiscard]] StoreResult refuseFile();
  void noteFailure(const CppSQLite3Exception& e, bool writing);
  std::string userClause() const;
  [[nodiscard]] StoreResult transaction(const std::function<void()>& body);
  [[nodiscard]] StoreResult listInto(const std::string& sql, const SqlTexts& texts, std::vector<WordEntry>& list);
  void insertOrReviveWord(const std::string& word, const std::string& phonetic,
                         const std::string& trans);
  int findUserId(const std::string& name);
  void applyAlters(const std::vector<AlterRecord>& alters, bool& again);

  // The login and sync requests' answer handlers; they call back here.
  LoginReplyHandler loginHandler_{&WordbookStore::loginReplyThunk, this};
  SyncReplyHandler syncHandler_{&WordbookStore::syncReplyThunk, this};

  mutable std::recursive_mutex lock_;
  SqliteDb db_;
  std::u16string directory_;
  Notifier notifier_;
  RequestSink sink_;
  Clock clock_;

  std::atomic<WordbookHealth> health_{WordbookHealth::Ready};  // read without the lock
  int userId_ = ANONYMOUS_USER;
  std::int64_t svrtime_ = 0;
  std::uint32_t loctime_ = 0;
  int bias_ = 0;

  std::u16string sessionCookie_;
  std::optional<std::u16string> userName_;
  std::optional<std::u16string> password_;
  std::u16string passwordDigest_;

  // The pending removals carried by the last action list, with their
  // account: only these are purged when the answer is applied.
  std::vector<std::string> sentRemovals_;
  int sentRemovalsUser_ = ANONYMOUS_USER;
};

}  // namespace lexora
