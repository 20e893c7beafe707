/*
 * Reads rows through a statement borrowed from the StatementCache for one use. A non-null
 * statement_ means that use is still open, and the accessors throw without it. The use ends once:
 * release and finalize give the statement back, while a failed nextRow discards it. The shared
 * cache_ pointer lets a cursor outlive the closing of its connection.
 */
#include "wordbook/SqliteQuery.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

#include "wordbook/CppSQLite3Exception.h"
#include "wordbook/StatementCache.h"

namespace lexora {

// The caller has already taken the first step and passes its outcome as eof.
SqliteQuery::SqliteQuery(std::shared_ptr<StatementCache> cache, sqlite3_stmt* statement, bool eof)
    : cache_(std::move(cache)), statement_(statement), eof_(eof),
      columns_(statement ? sqlite3_column_count(statement) : 0) {}

// The source is left without a statement, so its destructor gives nothing back and the same use
// cannot end twice.
SqliteQuery::SqliteQuery(SqliteQuery&& other) noexcept
    : cache_(std::move(other.cache_)),
      statement_(std::exchange(other.statement_, nullptr)),
      eof_(std::exchange(other.eof_, true)),
      columns_(std::exchange(other.columns_, 0)) {}

SqliteQuery& SqliteQuery::operator=(SqliteQuery&& other) noexcept {
  if (this != &other) {
    // Ends this cursor's own use before taking over the other's. The self-assignment test matters
    // because release would otherwise drop the very statement being moved.
    release();
    cache_ = std::move(other.cache_);
    statement_ = std::exchange(other.statement_, nullptr);
    eof_ = std::exchange(other.eof_, true);
    columns_ = std::exchange(other.columns_, 0);
  }
  return *this;
}

SqliteQuery::~SqliteQuery() { release(); }

// Gives the statement back (errors are swallowed here).
void SqliteQuery::release() noexcept {
  // Must precede the reset of cache_, which may be the last reference to the cache.
  if (statement_) cache_->giveBack(statement_);
  statement_ = nullptr;
  cache_.reset();
}

void SqliteQuery::checkStatement() const {
  if (!statement_) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
}

void SqliteQuery::checkColumn(int column) const {
  checkStatement();
  if (column < 0 || column >= columns_)
    throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field index requested");
}

bool SqliteQuery::eof() const {
  // A default-constructed or finalized cursor throws here, although its eof_ may be true.
  checkStatement();
  return eof_;
}

// One step. The end of the rows sets eof; any other result than a row
// finalizes the statement and throws the engine's error.
void SqliteQuery::nextRow() {
  checkStatement();
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return;
  if (rc == SQLITE_DONE) {
    // The statement stays held at the end, so numFields and fieldIndex still work. Callers must
    // stop here, because SQLite restarts a finished statement when it is stepped again.
    eof_ = true;
    return;
  }
  // The message is copied before discard, because it belongs to the engine and a closed connection
  // may be living only through this statement.
  std::string text = sqlite3_errmsg(cache_->db());
  cache_->discard(statement_);
  statement_ = nullptr;
  throw CppSQLite3Exception(rc, text);
}

int SqliteQuery::numFields() const {
  checkStatement();
  return columns_;
}

int SqliteQuery::fieldIndex(const char* name) const {
  checkStatement();
  if (name) {
    // The match is exact, including case, and the first of several equally named columns wins. A
    // null name throws like an unknown one.
    for (int i = 0; i < columns_; ++i) {
      const char* column = sqlite3_column_name(statement_, i);
      if (column && std::strcmp(column, name) == 0) return i;
    }
  }
  throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field name requested");
}

std::string SqliteQuery::getStringField(int column, const char* nullValue) const {
  checkColumn(column);
  // The type is tested before the text is fetched, since a conversion to text can make the
  // reported type meaningless.
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return nullValue ? nullValue : "";
  const auto* text = sqlite3_column_text(statement_, column);
  // Asked after the text, so it counts the bytes of the UTF-8 form; zero bytes inside the value
  // are kept.
  int bytes = sqlite3_column_bytes(statement_, column);
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

std::string_view SqliteQuery::textField(int column) const {
  checkColumn(column);
  const auto* text = sqlite3_column_text(statement_, column);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

int SqliteQuery::getIntField(int column, int nullValue) const {
  checkColumn(column);
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return nullValue;
  // Keeps only the low 32 bits, so a stored 4294967297 reads as 1; larger values need
  // getInt64Field.
  return sqlite3_column_int(statement_, column);
}

int SqliteQuery::getIntField(const char* name, int nullValue) const {
  return getIntField(fieldIndex(name), nullValue);
}

std::int64_t SqliteQuery::getInt64Field(int column, std::int64_t nullValue) const {
  checkColumn(column);
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return nullValue;
  return sqlite3_column_int64(statement_, column);
}

void SqliteQuery::finalize() {
  // An empty, already finalized or failed cursor has nothing to end, so a second call does
  // nothing.
  if (!statement_) return;
  int rc = cache_->giveBack(statement_);
  statement_ = nullptr;
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, sqlite3_errmsg(cache_->db()));
}

}  // namespace lexora
