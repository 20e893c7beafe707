// The layout of a wordbook file: five tables with their columns and first
// rows, made in one transaction, and the reading of what an existing file
// holds, so that the store writes only into a file that is a wordbook or the
// unfinished start of one.
#pragma once

#include "wordbook/SqliteDb.h"

namespace lexora {

enum class SchemaState {
  Empty,        // no tables at all: a creation cut short before its commit
  Interrupted,  // some of the five tables, nothing else and no words or accounts
                // in them: a creation of an older build cut short part-way
  Complete,     // all five tables with their columns
  Foreign,      // anything else: not ours to write into
};

struct SchemaReport {
  SchemaState state = SchemaState::Foreign;
  bool indexed = false;  // both indexes exist
};

// Reads the file's schema without writing. Throws CppSQLite3Exception when
// the file cannot be read (not a database, damaged, no file at all).
SchemaReport inspectWordbookSchema(SqliteDb& db);

// Makes what is missing of the five tables and their first rows, in one
// transaction: all of them in an empty file, the rest in an interrupted
// one. Throws CppSQLite3Exception; the transaction is then rolled back.
void completeWordbookTables(SqliteDb& db);

// True when the engine's quick check finds the file sound (read-only).
bool wordbookFileSound(SqliteDb& db);

// The two indexes, made when missing.
void ensureWordbookIndexes(SqliteDb& db);

}  // namespace lexora
