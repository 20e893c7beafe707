// The connection to one SQLite database file. Every engine error, and every
// call on a closed connection ("Database not open"), is thrown as
// CppSQLite3Exception. Text values are bound as parameters (?1, ?2, ...) so
// no text is ever spliced into a statement.
#pragma once

#include <string>
#include <vector>

#include "wordbook/SqliteQuery.h"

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

  // Runs statements that return no rows. Without parameters the text may
  // hold several statements; with parameters it must hold exactly one.
  // Returns the number of rows the last statement changed.
  int execute(const std::string& sql, const SqlTexts& texts = {});

  // Compiles one statement, binds the texts and takes the first step.
  SqliteQuery query(const std::string& sql, const SqlTexts& texts = {});

  // Row id of the most recent insert on this connection.
  long long lastRowId() const;

private:
  void checkOpen() const;
  struct sqlite3_stmt* prepare(const std::string& sql, const SqlTexts& texts);

  sqlite3* db_ = nullptr;
};

}  // namespace lexora
