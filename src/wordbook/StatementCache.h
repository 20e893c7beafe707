// Compiled statements of one connection kept for reuse, so that a statement
// the store runs again and again is compiled once. At most kCapacity
// statements are kept; when a new one is needed and all places are taken,
// the least recently used idle statement is finalized. A statement is taken
// for one use (one execute, or the life of one cursor) and given back reset
// with its bindings cleared, so an idle statement holds no lock and no
// copy of a bound text.
//
// Shared between the connection and its cursors: after close() (detach) a
// cursor still holding a statement finalizes it instead of giving it back,
// and the engine closes the connection once the last one is gone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lexora {

class StatementCache {
public:
  static constexpr std::size_t kCapacity = 32;

  explicit StatementCache(sqlite3* db) : db_(db) {}
  ~StatementCache() { detach(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  sqlite3* db() const { return db_; }

  // An idle statement compiled from exactly `sql`, now taken; null when
  // there is none.
  sqlite3_stmt* take(const std::string& sql);
  // Keeps a freshly compiled statement of `sql`, taken. A statement that
  // finds no place (every kept one is in use) is still usable and is
  // finalized when given back.
  void keep(const std::string& sql, sqlite3_stmt* statement);
  // Ends one use: resets the statement and clears its bindings (a kept one
  // stays for the next use; any other is finalized). Returns the code of
  // the reset or finalize, which repeats the last step's error.
  int giveBack(sqlite3_stmt* statement);
  // Finalizes the statement and forgets it (after an engine error).
  void discard(sqlite3_stmt* statement);
  // Finalizes every idle statement and keeps no more; statements in use
  // are finalized when given back.
  void detach();

private:
  struct Entry {
    std::string sql;
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
    unsigned long long lastUse = 0;
  };
  Entry* find(sqlite3_stmt* statement);
  bool makeRoom();

  sqlite3* db_;
  std::vector<Entry> entries_;  // at most kCapacity
  unsigned long long uses_ = 0;
  bool detached_ = false;
};

}  // namespace lexora
