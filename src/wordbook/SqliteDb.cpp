#include "wordbook/SqliteDb.h"

#include <sqlite3.h>

#include "wordbook/CppSQLite3Exception.h"

namespace lexora {

SqliteDb::~SqliteDb() {
  if (db_) sqlite3_close_v2(db_);
}

void SqliteDb::checkOpen() const {
  if (!db_) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Database not open");
}

// Opens the file read-write, creating it when missing. A connection that
// fails to open is closed again so that isOpen stays false.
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
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

void SqliteDb::close() {
  if (!db_) return;
  sqlite3_close_v2(db_);  // outstanding cursors keep it alive until finalized
  db_ = nullptr;
}

// Compiles one statement and binds the texts; throws on any error.
sqlite3_stmt* SqliteDb::prepare(const std::string& sql, const SqlTexts& texts) {
  checkOpen();
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
  if (!statement) throw CppSQLite3Exception(SQLITE_MISUSE, "empty statement");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    rc = sqlite3_bind_text(statement, static_cast<int>(i + 1), texts[i].data(),
                           static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
      std::string text = sqlite3_errmsg(db_);
      sqlite3_finalize(statement);
      throw CppSQLite3Exception(rc, text);
    }
  }
  return statement;
}

int SqliteDb::execute(const std::string& sql, const SqlTexts& texts) {
  checkOpen();
  if (texts.empty()) {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
      std::string text = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw CppSQLite3Exception(rc, text);
    }
    return sqlite3_changes(db_);
  }
  sqlite3_stmt* statement = prepare(sql, texts);
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::string text = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    throw CppSQLite3Exception(rc, text);
  }
  sqlite3_finalize(statement);
  return sqlite3_changes(db_);
}

SqliteQuery SqliteDb::query(const std::string& sql, const SqlTexts& texts) {
  sqlite3_stmt* statement = prepare(sql, texts);
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return SqliteQuery(db_, statement, false);
  if (rc == SQLITE_DONE) return SqliteQuery(db_, statement, true);
  std::string text = sqlite3_errmsg(db_);
  sqlite3_finalize(statement);
  throw CppSQLite3Exception(rc, text);
}

long long SqliteDb::lastRowId() const {
  checkOpen();
  return sqlite3_last_insert_rowid(db_);
}

}  // namespace lexora
