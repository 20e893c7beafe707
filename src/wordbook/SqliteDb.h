// The connection to one SQLite database file. Every engine error, and every
// call on a closed connection ("Database not open"), is thrown as
// CppSQLite3Exception. Text values are bound as parameters (?1, ?2, ...) so
// no text is ever spliced into a statement. Single statements are compiled
// once and kept (StatementCache); each use resets and binds them anew.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wordbook/SqliteQuery.h"
#include "wordbook/StatementCache.h"

struct sqlite3;

namespace lexora {

// The texts bound to a statement's parameters, in order.
using SqlTexts = std::vector<std::string>;

class SqliteDb {
public:
  static constexpr int kBusyTimeoutMs = 60000;

  SqliteDb() = default;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  ~SqliteDb();

  // Opens or creates the file (path in UTF-8) and sets the busy time-out.
  void open(const std::string& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  // True when the engine could open the file for reading only (a read-only
  // file or storage): every write then fails.
  bool readOnly() const;

  // Runs statements that return no rows. Without parameters the text may
  // hold several statements (those are compiled for this run only); with
  // parameters it must hold exactly one. Returns the number of rows the
  // last statement changed.
  int execute(const std::string& sql, const SqlTexts& texts = {});

  // Compiles one statement, binds the texts and takes the first step.
  SqliteQuery query(const std::string& sql, const SqlTexts& texts = {});

  // Row id of the most recent insert on this connection.
  long long lastRowId() const;

private:
  void checkOpen() const;
  sqlite3_stmt* statementFor(const std::string& sql, bool& several);
  void bind(sqlite3_stmt* statement, const SqlTexts& texts, bool copyTexts);
  int executeAll(const std::string& sql);
  [[noreturn]] void fail(sqlite3_stmt* statement, int rc);

  sqlite3* db_ = nullptr;
  std::shared_ptr<StatementCache> cache_;
};

}  // namespace lexora
