// The store operations: opening and creating the file, counting, listing,
// testing, adding, removing and clearing words, and the clock estimate.
#include "wordbook/WordbookStore.h"

#include <sqlite3.h>

#include <cstdio>

#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "wordbook/CppSQLite3Exception.h"
#include "wordbook/WordbookSchema.h"
#include "wordbook/WordbookTime.h"

namespace lexora {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// Statement text with decimal literals filled in (opType values, ids, counts).
template <class... Args>
std::string format(const char* pattern, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

// Opens a credential column: a protected value is unsealed, a plain one
// read as it stands, one that cannot be opened reads as empty.
std::u16string openCredential(const std::string& stored) {
  auto plain = platform::crypto::unprotect(stored);
  if (!plain) return {};
  std::u16string wide = toUtf16(*plain);
  std::fill(plain->begin(), plain->end(), '\0');
  return wide;
}

}  // namespace

WordbookStore::WordbookStore() = default;
WordbookStore::~WordbookStore() = default;

void WordbookStore::setDirectory(std::u16string directory) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  directory_ = std::move(directory);
}

void WordbookStore::setNotifier(Notifier notifier) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  notifier_ = std::move(notifier);
}

void WordbookStore::setRequestSink(RequestSink sink) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  sink_ = std::move(sink);
}

void WordbookStore::setClock(Clock clock) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  clock_ = std::move(clock);
}

void WordbookStore::notify(std::uint32_t msg, platform::WParam wParam) const {
  if (notifier_) notifier_(msg, wParam);
}

void WordbookStore::queue(const std::u16string& text, ServerSlot slot) {
  ResponseHandler* handler = slot == SLOT_ACCOUNT ? static_cast<ResponseHandler*>(&loginHandler_) : &syncHandler_;
  if (sink_) sink_(text, handler, slot);
}

void WordbookStore::loginReplyThunk(int result, void* store, const char* sessionValue) {
  static_cast<WordbookStore*>(store)->onLoginReply(result, sessionValue);
}

void WordbookStore::syncReplyThunk(int result, void* store, std::int64_t servertimestamp,
                                   const std::vector<AlterRecord>& alters) {
  static_cast<WordbookStore*>(store)->onSyncReply(result, servertimestamp, alters);
}

std::time_t WordbookStore::now() const { return clock_ ? clock_() : std::time(nullptr); }

std::string WordbookStore::databasePath() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return platform::fs::nativePath(toUtf8(directory_) + "\\" + kFileName);
}

// Measures the zone, makes sure the folder exists, then either creates a
// new file or opens the existing one, and loads the last account with its
// sync times.
StoreResult WordbookStore::openStore() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  bias_ = timeZoneBiasSeconds(now());
  health_ = WordbookHealth::Ready;
  std::string folder = platform::fs::nativePath(toUtf8(directory_));
  if (!platform::fs::isDirectory(folder)) platform::fs::makeDirectories(folder);
  std::string path = databasePath();
  if (!platform::fs::exists(path)) return createDatabase(path);
  return openExisting(path);
}

// An existing file is read before anything is written: a creation cut
// short (no tables yet, or some of them and no words or accounts) is
// completed; a complete file gets its indexes, after a check of the whole
// file when they are missing (making them would write into it); anything
// else is refused. The last account is loaded even when the indexes cannot
// be made (a full or read-only storage), so its words and name still show.
StoreResult WordbookStore::openExisting(const std::string& path) {
  SchemaReport report;
  try {
    db_.open(path);
    report = inspectWordbookSchema(db_);
  } catch (const CppSQLite3Exception&) {
    return refuseFile();
  }
  if (report.state == SchemaState::Foreign) return refuseFile();
  if (report.state == SchemaState::Empty) return makeTables();
  if (db_.readOnly()) health_ = WordbookHealth::Unwritable;
  StoreResult result = StoreResult::Ok;
  try {
    if (report.state == SchemaState::Interrupted) completeWordbookTables(db_);
    if (!report.indexed) {
      if (!wordbookFileSound(db_)) return refuseFile();
      ensureWordbookIndexes(db_);
    }
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, true);
    if (health_ == WordbookHealth::Unreadable) return StoreResult::Failed;
    if (report.state == SchemaState::Interrupted) return StoreResult::Failed;
    result = StoreResult::Failed;
  }
  loadLastUser();
  loadSyncTimes();
  return health_ == WordbookHealth::Unreadable ? StoreResult::Failed : result;
}

// A file that is not a wordbook, or cannot be read: closed, kept as it is.
StoreResult WordbookStore::refuseFile() {
  db_.close();
  health_ = WordbookHealth::Unreadable;
  return StoreResult::Failed;
}

// Creates the five tables and their first rows in one transaction, so that
// a start cut short leaves an empty file, which the next start completes.
// Any failure removes the file made here so that the next start tries
// again from nothing.
StoreResult WordbookStore::createDatabase(const std::string& path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  try {
    db_.open(path);
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, true);
    deleteDatabase();
    return StoreResult::Failed;
  }
  return makeTables();
}

StoreResult WordbookStore::makeTables() {
  try {
    completeWordbookTables(db_);
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, true);
    deleteDatabase();
    return StoreResult::Failed;
  }
  return StoreResult::Ok;
}

void WordbookStore::deleteDatabase() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  db_.close();
  std::string path = databasePath();
  platform::fs::remove(path);
  platform::fs::remove(path + "-journal");
}

// Sorts an engine error into what it says about the file. A damaged file
// is closed at once, so nothing more is written into it; a write refused
// for lack of space or permission marks the storage as full or read-only
// until a later write succeeds.
void WordbookStore::noteFailure(const CppSQLite3Exception& e, bool writing) {
  switch (e.errorCode() & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      db_.close();
      health_ = WordbookHealth::Unreadable;
      return;
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      if (health_ != WordbookHealth::Unreadable)
        health_ = writing ? WordbookHealth::Unwritable : WordbookHealth::Unreadable;
      return;
    default:
      return;
  }
}

// "userId=N" of the current account.
std::string WordbookStore::userClause() const { return format("userId=%d", userId_); }

// Reads the remembered account and, for a real account, its name and the
// two credential columns. Runs at start-up or inside recordLogin, which
// already holds the lock.
StoreResult WordbookStore::loadLastUser() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  try {
    SqliteQuery q = db_.query("select userId from lastUser;");
    if (!q.eof()) userId_ = q.getIntField(0, 0);
    if (userId_ == ANONYMOUS_USER) return StoreResult::Ok;
    q = db_.query(format("select user, password, md5password from users where userId=%d;", userId_));
    if (!q.eof()) {
      userName_ = toUtf16(q.getStringField(0));
      password_ = openCredential(q.getStringField(1));
      passwordDigest_ = openCredential(q.getStringField(2));
    }
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, false);
    return StoreResult::Failed;
  }
  return StoreResult::Ok;
}

StoreResult WordbookStore::loadSyncTimes() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  try {
    SqliteQuery q = db_.query(format("select * from syncTime where %s;", userClause().c_str()));
    if (!q.eof()) {
      svrtime_ = parseDecimal64(q.getStringField(0));
      loctime_ = parseDecimalU32(q.getStringField(1));
    }
  } catch (const CppSQLite3Exception&) {
  }
  return StoreResult::Ok;
}

int WordbookStore::countWords() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  try {
    SqliteQuery q = db_.query(format(
        "select count(word) as numofword from wordbook where opType<>%d and %s ;", OPTYPE_REMOVED,
        userClause().c_str()));
    return q.eof() ? 0 : q.getIntField("numofword", 0);
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, false);
    return -1;
  }
}

bool WordbookStore::containsWord(const char16_t* word) {
  if (!word) return false;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  try {
    SqliteQuery q = db_.query(format("select word from wordbook where word=?1 and opType<>%d and %s;",
                                     OPTYPE_REMOVED, userClause().c_str()),
                              {toUtf8(word)});
    return !q.eof();
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, false);
    return false;
  }
}

// Appends one entry per result row; rows already appended stay when a
// later step fails.
StoreResult WordbookStore::listInto(const std::string& sql, const SqlTexts& texts, std::vector<WordEntry>& list) {
  for (SqliteQuery q = db_.query(sql, texts); !q.eof(); q.nextRow()) {
    list.push_back(WordEntry{toUtf16(q.textField(0)), toUtf16(q.textField(1)), toUtf16(q.textField(2)),
                             toUtf16(q.textField(3))});
  }
  return StoreResult::Ok;
}

// One page of live words. Alphabetical pages follow the anchor by byte
// order. Time-order pages run newest first; rows of one second are kept in
// insertion order (rowid), and a page after an anchor starts right after
// the anchor's own place in that order, so words sharing the anchor's
// second are neither skipped nor repeated. The anchor's place is a key
// (createTime, rowid) that the createTime index seeks to, so every page
// costs the same however deep into the list it lies.
StoreResult WordbookStore::listWords(std::u16string_view anchor, std::vector<WordEntry>& list, int offset, int count,
                             bool alphabetical) {
  if (offset < 0) offset = 0;
  if (count <= 0) return StoreResult::Ok;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const std::string live = format("opType<>%d and %s", OPTYPE_REMOVED, userClause().c_str());
  const std::string limit = format(" limit %d, %d;", offset, count);
  const std::string columns = "select word, phonetic, trans, createTime from wordbook where ";
  std::string key = toUtf8(anchor);
  try {
    if (alphabetical) {
      if (key.empty()) return listInto(columns + live + " order by word asc" + limit, {}, list);
      return listInto(columns + live + " and word>?1 order by word asc" + limit, {key}, list);
    }
    const std::string order = " order by createTime desc, rowid asc";
    if (key.empty()) return listInto(columns + live + order + limit, {}, list);
    SqliteQuery q = db_.query("select createTime, rowid from wordbook where word=?1 and " + live + ";", {key});
    if (q.eof()) return StoreResult::Ok;
    std::string createTime = q.getStringField(0);
    std::string rowid = std::to_string(q.getInt64Field(1));
    q.finalize();
    return listInto(columns + live + " and createTime<=?1 and (createTime<?1 or rowid>cast(?2 as integer))" +
                        order + limit,
                    {createTime, rowid}, list);
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, false);
    return StoreResult::Failed;
  }
}

// Runs `body` between "begin transaction;" and "commit transaction;". A
// database error rolls the open transaction back and gives Failed. A commit
// shows the storage takes writes again.
StoreResult WordbookStore::transaction(const std::function<void()>& body) {
  bool begun = false;
  try {
    db_.execute("begin transaction;");
    begun = true;
    body();
    db_.execute("commit transaction;");
    if (health_ == WordbookHealth::Unwritable) health_ = WordbookHealth::Ready;
    return StoreResult::Ok;
  } catch (const CppSQLite3Exception& e) {
    if (begun) {
      try {
        db_.execute("rollback transaction;");
      } catch (const CppSQLite3Exception&) {
      }
    }
    noteFailure(e, true);
    return StoreResult::Failed;
  }
}

// Inserts a new pending addition, or revives the account's existing row of
// the word (whatever its opType) keeping its phonetic and translation.
void WordbookStore::insertOrReviveWord(const std::string& word, const std::string& phonetic,
                                      const std::string& trans) {
  std::string created = localNowText(now());
  std::string modtime = serverNowMillisLocked();
  SqliteQuery q = db_.query("select word from wordbook where word=?1 and " + userClause() + ";", {word});
  bool exists = !q.eof();
  q.finalize();
  if (exists) {
    db_.execute(format("update wordbook set createTime=?1, modtime=?2, opType=%d where word=?3 and %s;",
                       OPTYPE_ADDED, userClause().c_str()),
                {created, modtime, word});
  } else {
    db_.execute(format("insert into wordbook values(?1, ?2, ?3, ?4, ?5, %d, %d);", OPTYPE_ADDED, userId_),
                {word, phonetic, trans, created, modtime});
  }
}

StoreResult WordbookStore::addWord(std::u16string_view word, std::u16string_view phonetic, std::u16string_view trans) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return transaction([&] { insertOrReviveWord(toUtf8(word), toUtf8(phonetic), toUtf8(trans)); });
}

StoreResult WordbookStore::removeWord(std::u16string_view word) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return transaction([&] {
    db_.execute(format("update wordbook set opType=%d where word=?1 and %s;", OPTYPE_REMOVED,
                       userClause().c_str()),
                {toUtf8(word)});
  });
}

StoreResult WordbookStore::clearWords() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return transaction([&] {
    db_.execute(format("update wordbook set opType=%d where %s", OPTYPE_REMOVED, userClause().c_str()));
  });
}

// The server's clock as estimated from the last exchange: the server time
// then plus the local time passed since. An account that never exchanged
// uses the local clock shifted to UTC. A local clock set back since the
// exchange counts as no time passed, so the estimate never falls below the
// last server time.
std::string WordbookStore::serverNowMillisLocked() {
  std::int64_t local = localNowSeconds(now());
  if (svrtime_ == 0 && loctime_ == 0) local += bias_;
  std::int64_t elapsed = local - static_cast<std::int64_t>(loctime_);
  if (elapsed < 0) elapsed = 0;
  return std::to_string(elapsed * 1000 + svrtime_);
}

std::string WordbookStore::serverNowMillis() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return serverNowMillisLocked();
}

int WordbookStore::userId() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return userId_;
}

std::int64_t WordbookStore::svrtime() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return svrtime_;
}

std::uint32_t WordbookStore::loctime() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return loctime_;
}

int WordbookStore::bias() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return bias_;
}

std::u16string WordbookStore::sessionCookie() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return sessionCookie_;
}

}  // namespace lexora
