#include "wordbook/SqliteDb.h"

#include <sqlite3.h>

#include "wordbook/CppSQLite3Exception.h"

namespace lexora {

SqliteDb::~SqliteDb() {
  close();
}

void SqliteDb::checkOpen() const {
  if (!db_) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Database not open");
}

// Opens the file read-write, creating it when missing (read-only when the
// storage allows no more). A connection that fails to open is closed again
// so that isOpen stays false.
void SqliteDb::open(const std::string& path) {
  close();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    throw CppSQLite3Exception(rc, text);
  }
  db_ = db;
  cache_ = std::make_shared<StatementCache>(db_);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

// Kept statements go first; a cursor still open keeps the engine's
// connection alive until it is finalized.
void SqliteDb::close() {
  if (!db_) return;
  cache_->detach();
  cache_.reset();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteDb::readOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

namespace {

bool blank(const char* text) {
  for (; text && *text; ++text) {
    if (*text != ' ' && *text != '\n' && *text != '\t' && *text != '\r') return false;
  }
  return true;
}

}  // namespace

// Throws the engine's error for a statement that failed, which is dropped.
void SqliteDb::fail(sqlite3_stmt* statement, int rc) {
  std::string text = sqlite3_errmsg(db_);
  if (statement) cache_->discard(statement);
  throw CppSQLite3Exception(rc, text);
}

// The kept statement of `sql`, or a new one compiled and kept. A text
// holding several statements is not compiled: `several` is set instead.
sqlite3_stmt* SqliteDb::statementFor(const std::string& sql, bool& several) {
  checkOpen();
  several = false;
  if (sqlite3_stmt* kept = cache_->take(sql)) return kept;
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail);
  if (rc != SQLITE_OK) fail(nullptr, rc);
  if (!statement || !blank(tail)) {
    sqlite3_finalize(statement);
    several = true;
    return nullptr;
  }
  cache_->keep(sql, statement);
  return statement;
}

// Binds the texts to ?1, ?2, ... A cursor steps after the caller's texts
// are gone, so its texts are copied; execute steps at once and binds them
// in place (its bindings are cleared before it returns).
void SqliteDb::bind(sqlite3_stmt* statement, const SqlTexts& texts, bool copyTexts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    int rc = sqlite3_bind_text(statement, static_cast<int>(i + 1), texts[i].data(),
                               static_cast<int>(texts[i].size()), copyTexts ? SQLITE_TRANSIENT : SQLITE_STATIC);
    if (rc != SQLITE_OK) fail(statement, rc);
  }
}

// Several statements in one text, run once each (the creation of a file).
int SqliteDb::executeAll(const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string text = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw CppSQLite3Exception(rc, text);
  }
  return sqlite3_changes(db_);
}

int SqliteDb::execute(const std::string& sql, const SqlTexts& texts) {
  bool several = false;
  sqlite3_stmt* statement = statementFor(sql, several);
  if (several) {
    if (!texts.empty()) throw CppSQLite3Exception(SQLITE_MISUSE, "parameters for several statements");
    return executeAll(sql);
  }
  bind(statement, texts, false);
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(statement, rc);
  cache_->giveBack(statement);
  return sqlite3_changes(db_);
}

SqliteQuery SqliteDb::query(const std::string& sql, const SqlTexts& texts) {
  bool several = false;
  sqlite3_stmt* statement = statementFor(sql, several);
  if (several) throw CppSQLite3Exception(SQLITE_MISUSE, "a query is one statement");
  bind(statement, texts, true);
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return SqliteQuery(cache_, statement, false);
  if (rc == SQLITE_DONE) return SqliteQuery(cache_, statement, true);
  fail(statement, rc);
}

long long SqliteDb::lastRowId() const {
  checkOpen();
  return sqlite3_last_insert_rowid(db_);
}

}  // namespace lexora
