// A cursor over the rows of one compiled statement. SqliteDb::query hands it
// out positioned on the first row (or at the end); nextRow steps on. Every
// engine error is thrown as CppSQLite3Exception. Move-only; destroying a
// cursor finalizes its statement and swallows any error.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace lexora {

class SqliteQuery {
public:
  SqliteQuery() = default;
  SqliteQuery(sqlite3* db, sqlite3_stmt* statement, bool eof);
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
  int getIntField(int column, int nullValue = 0) const;
  int getIntField(const char* name, int nullValue = 0) const;
  std::int64_t getInt64Field(int column, std::int64_t nullValue = 0) const;

  void finalize();

private:
  void checkStatement() const;
  void checkColumn(int column) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  bool eof_ = true;
  int columns_ = 0;
};

}  // namespace lexora
