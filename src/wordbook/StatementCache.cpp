#include "wordbook/StatementCache.h"

#include <sqlite3.h>

#include <algorithm>

namespace lexora {

sqlite3_stmt* StatementCache::take(const std::string& sql) {
  if (detached_) return nullptr;
  for (Entry& e : entries_) {
    if (!e.inUse && e.sql.size() == sql.size() && e.sql == sql) {
      e.inUse = true;
      e.lastUse = ++uses_;
      return e.statement;
    }
  }
  return nullptr;
}

// Frees the place of the least recently used idle statement when the cache
// is full; false when every kept statement is in use.
bool StatementCache::makeRoom() {
  if (entries_.size() < kCapacity) return true;
  auto oldest = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!it->inUse && (oldest == entries_.end() || it->lastUse < oldest->lastUse)) oldest = it;
  }
  if (oldest == entries_.end()) return false;
  sqlite3_finalize(oldest->statement);
  entries_.erase(oldest);
  return true;
}

void StatementCache::keep(const std::string& sql, sqlite3_stmt* statement) {
  if (detached_ || !makeRoom()) return;
  entries_.push_back(Entry{sql, statement, true, ++uses_});
}

StatementCache::Entry* StatementCache::find(sqlite3_stmt* statement) {
  for (Entry& e : entries_) {
    if (e.statement == statement) return &e;
  }
  return nullptr;
}

int StatementCache::giveBack(sqlite3_stmt* statement) {
  Entry* e = find(statement);
  if (!e) return sqlite3_finalize(statement);
  int rc = sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  e->inUse = false;
  return rc;
}

void StatementCache::discard(sqlite3_stmt* statement) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.statement == statement; });
  if (it != entries_.end()) entries_.erase(it);
  sqlite3_finalize(statement);
}

// Statements in use are dropped from the list too: giveBack finalizes a
// statement it does not know.
void StatementCache::detach() {
  detached_ = true;
  for (Entry& e : entries_) {
    if (!e.inUse) sqlite3_finalize(e.statement);
  }
  entries_.clear();
}

}  // namespace lexora
