#include "wordbook/WordbookSchema.h"

#include <set>
#include <string>
#include <vector>

#include "wordbook/CppSQLite3Exception.h"

namespace lexora {
namespace {

// One table of the file: its statement, its columns in order, the test for
// its first row and the statement that writes it (none for the tables that
// start empty).
struct TableLayout {
  const char* name;
  const char* create;
  std::vector<std::string> columns;
  const char* hasFirstRow;
  const char* firstRow;
};

// In the order a new file makes them.
const TableLayout kTables[] = {
    {"dbversion", "create table dbversion (ver int);", {"ver"}, "select 1 from dbversion limit 1;",
     "insert into dbversion values (1);"},
    {"lastUser", "create table lastUser (userId integer);", {"userId"}, "select 1 from lastUser limit 1;",
     "insert into lastUser values (-1);"},
    {"users",
     "create table users (userId integer primary key, user varchar(64), password varchar(64), "
     "md5password varchar(33));",
     {"userId", "user", "password", "md5password"}, nullptr, nullptr},
    {"syncTime", "create table syncTime (svrtime varchar(32), loctime varchar(32), userId integer);",
     {"svrtime", "loctime", "userId"}, "select 1 from syncTime where userId=-1 limit 1;",
     "insert into syncTime values('0', '0', -1);"},
    {"wordbook",
     "create table wordbook (word varchar(256), phonetic varchar(256), trans text, createTime "
     "timestamp, modtime varchar(32), opType integer, userId integer);",
     {"word", "phonetic", "trans", "createTime", "modtime", "opType", "userId"}, nullptr, nullptr},
};

// The tables that hold what a user made: words and accounts.
const char* const kUserDataTables[] = {"users", "wordbook"};

bool hasRow(SqliteDb& db, const std::string& sql) { return !db.query(sql).eof(); }

std::vector<std::string> columnsOf(SqliteDb& db, const char* table) {
  std::vector<std::string> names;
  for (SqliteQuery q = db.query(std::string("pragma table_info(") + table + ");"); !q.eof(); q.nextRow())
    names.push_back(q.getStringField(1));
  return names;
}

}  // namespace

// Sorts the file into one of the four states from its schema table and,
// for a file that may be an unfinished creation, whether any words or
// accounts are stored. Our tables must have exactly our columns; other
// tables are tolerated beside a complete set only.
SchemaReport inspectWordbookSchema(SqliteDb& db) {
  std::set<std::string> tables, indexes;
  int objects = 0;
  for (SqliteQuery q = db.query("select type, name from sqlite_master;"); !q.eof(); q.nextRow()) {
    ++objects;
    std::string type = q.getStringField(0), name = q.getStringField(1);
    if (type == "table" && name.rfind("sqlite_", 0) != 0) tables.insert(name);
    if (type == "index") indexes.insert(name);
  }
  SchemaReport report;
  report.indexed = indexes.count("word_index") && indexes.count("createtime_index");
  if (objects == 0) {
    report.state = SchemaState::Empty;
    return report;
  }
  std::size_t ours = 0;
  for (const TableLayout& t : kTables) {
    if (!tables.count(t.name)) continue;
    if (columnsOf(db, t.name) != t.columns) return report;  // Foreign
    ++ours;
  }
  if (ours == std::size(kTables)) {
    report.state = SchemaState::Complete;
    return report;
  }
  if (ours == 0 || ours != tables.size() || objects != static_cast<int>(ours)) return report;
  for (const char* table : kUserDataTables) {
    if (tables.count(table) && hasRow(db, std::string("select 1 from ") + table + " limit 1;")) return report;
  }
  report.state = SchemaState::Interrupted;
  return report;
}

// A kill at any point leaves either the file as it was or the whole set:
// the engine's journal undoes an unfinished transaction at the next open.
void completeWordbookTables(SqliteDb& db) {
  db.execute("begin transaction;");
  try {
    for (const TableLayout& t : kTables) {
      bool present = !db.query(std::string("select 1 from sqlite_master where type='table' and name='") + t.name +
                               "';")
                          .eof();
      if (!present) db.execute(t.create);
      if (t.firstRow && !hasRow(db, t.hasFirstRow)) db.execute(t.firstRow);
    }
    db.execute("commit transaction;");
  } catch (const CppSQLite3Exception&) {
    try {
      db.execute("rollback transaction;");
    } catch (const CppSQLite3Exception&) {
    }
    throw;
  }
}

bool wordbookFileSound(SqliteDb& db) {
  SqliteQuery q = db.query("pragma quick_check;");
  return !q.eof() && q.getStringField(0) == "ok";
}

void ensureWordbookIndexes(SqliteDb& db) {
  db.execute("create index if not exists word_index on wordbook(word asc);");
  db.execute("create index if not exists createtime_index on wordbook(createTime desc);");
}

}  // namespace lexora
