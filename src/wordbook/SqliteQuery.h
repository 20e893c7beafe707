// A cursor over the rows of one compiled statement. SqliteDb::query hands it
// out positioned on the first row (or at the end); nextRow steps on. Every
// engine error is thrown as CppSQLite3Exception. Move-only; destroying a
// cursor ends its use of the statement (given back to the connection's
// kept statements, or finalized) and swallows any error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace lexora {

class StatementCache;

class SqliteQuery {
public:
  SqliteQuery() = default;
  SqliteQuery(std::shared_ptr<StatementCache> cache, sqlite3_stmt* statement, bool eof);
  SqliteQuery(SqliteQuery&& other) noexcept;
  SqliteQuery& operator=(SqliteQuery&& other) noexcept;
  SqliteQuery(const SqliteQuery&) = delete;
  SqliteQuery& operator=(const SqliteQuery&) = delete;
  ~SqliteQuery();

  bool eof() const;
  void nextRow();

  int numFields() const;
  // Index of the named column; throws "Invalid field name requested".
  int fieldIndex(const char* name) const;

  // Column values of the current row; SQL null gives the default.
  std::string getStringField(int column, const char* nullValue = "") const;
  // The same text without a copy (SQL null reads as empty); valid until the
  // cursor steps on or ends.
  std::string_view textField(int column) const;
  int getIntField(int column, int nullValue = 0) const;
  int getIntField(const char* name, int nullValue = 0) const;
  std::int64_t getInt64Field(int column, std::int64_t nullValue = 0) const;

  // Ends the use of the statement now; throws the error of its last step.
  void finalize();

private:
  void checkStatement() const;
  void checkColumn(int column) const;
  void release() noexcept;

  std::shared_ptr<StatementCache> cache_;
  sqlite3_stmt* statement_ = nullptr;
  bool eof_ = true;
  int columns_ = 0;
};

}  // namespace lexora
