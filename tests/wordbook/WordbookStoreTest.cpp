// The store on a real SQLite file: creation, the row life cycle, paging and
// failures of the file.
#include <algorithm>
#include <fstream>
#include <set>

#include <sqlite3.h>

#include "WordbookFixture.h"
#include "wordbook/CppSQLite3Exception.h"
#include "wordbook/WordbookTime.h"

namespace lexora::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs the store's public calls against a real SQLite file and then checks both the return values
// and the raw rows, since a removed word leaves the lists but not the table. The zone is pinned to
// UTC0 for each test because the store writes local times as text: clock value 1700000000 then
// reads 2023-11-14 22:13:20 on whatever machine runs it. Row checks rely on the opType values seen
// here: 31 for a word added on this handset, 43 for a removed one.
class WordbookStoreTest : public WordbookFixture {
protected:
  ZoneGuard zone_{"UTC0"};
};

// The first open makes the tables and their starting rows but no index. The second open adds the
// indexes, and it must neither repeat the starting rows nor drop what is there, so the counts are
// checked again after the restart.
TEST_F(WordbookStoreTest, FirstStartCreatesTablesAndRowsAndIndexesComeAtRestart) {
  ASSERT_FALSE(std::filesystem::exists(directory_));
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  EXPECT_TRUE(std::filesystem::exists(dbPath()));
  // Ordering by rowid gives the order of creation, so this pins the sequence of the create
  // statements as well as the names.
  EXPECT_EQ(rows("select name from sqlite_master where type='table' order by rowid"),
            (Rows{{"dbversion"}, {"lastUser"}, {"users"}, {"syncTime"}, {"wordbook"}}));
  EXPECT_EQ(rows("select * from dbversion"), (Rows{{"1"}}));
  EXPECT_EQ(rows("select * from lastUser"), (Rows{{"-1"}}));
  // A svrtime of 0 would print the same whether kept as a number or as text, so typeof is asked
  // for too: the column has to hold text.
  EXPECT_EQ(rows("select svrtime, typeof(svrtime), loctime, userId from syncTime"),
            (Rows{{"0", "text", "0", "-1"}}));
  EXPECT_TRUE(rows("select name from sqlite_master where type='index'").empty());
  EXPECT_EQ(store_->userId(), ANONYMOUS_USER);

  restart();
  EXPECT_EQ(rows("select name from sqlite_master where type='index' order by name"),
            (Rows{{"createtime_index"}, {"word_index"}}));
  EXPECT_EQ(rows("select count(*) from wordbook"), (Rows{{"0"}}));
  EXPECT_EQ(rows("select * from syncTime"), (Rows{{"0", "0", "-1"}}));
}

TEST_F(WordbookStoreTest, WordWithQuoteIsAddedFoundListedAndRemoved) {
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  ASSERT_EQ(store_->addWord(u"o'clock", u"[ə'klɒk]", u"adv. …点钟"), StoreResult::Ok);
  EXPECT_TRUE(store_->containsWord(u"o'clock"));
  // A null word is answered with false, like a word that was never saved.
  EXPECT_FALSE(store_->containsWord(static_cast<const char16_t*>(nullptr)));
  std::vector<WordEntry> list;
  ASSERT_EQ(store_->listWords(u"", list, 0, 10, true), StoreResult::Ok);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].word, u"o'clock");
  EXPECT_EQ(list[0].phonetic, u"[ə'klɒk]");
  EXPECT_EQ(list[0].trans, u"adv. …点钟");
  EXPECT_EQ(list[0].createTime, u"2023-11-14 22:13:20");
  // The same clock second is kept in two forms: createTime as local text and modtime as UTC
  // milliseconds, 1700000000 becoming 1700000000000.
  EXPECT_EQ(rows("select word, modtime, opType, userId from wordbook"),
            (Rows{{"o'clock", "1700000000000", "31", "-1"}}));
  ASSERT_EQ(store_->removeWord(u"o'clock"), StoreResult::Ok);
  EXPECT_FALSE(store_->containsWord(u"o'clock"));
  EXPECT_EQ(store_->countWords(), 0);
  // The row outlives the removal with opType 43, because the next action list needs it to tell the
  // server about the word.
  EXPECT_EQ(rows("select opType from wordbook"), (Rows{{"43"}}));
}

// Adding a word whose row is marked removed turns that row back to 31 instead of inserting a
// second one. The old phonetic and translation win over the new arguments, while both times move
// forward: two steps of 60 seconds take 22:13:20 to 22:15:20 and modtime to 1700000120000.
TEST_F(WordbookStoreTest, ReAddingRevivesTheRowKeepingItsTexts) {
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  ASSERT_EQ(store_->addWord(u"apple", u"[ap]", u"n. 苹果"), StoreResult::Ok);
  clock_ += 60;
  ASSERT_EQ(store_->addWord(u"pear", u"", u"n. 梨"), StoreResult::Ok);
  ASSERT_EQ(store_->removeWord(u"apple"), StoreResult::Ok);
  clock_ += 60;
  ASSERT_EQ(store_->addWord(u"apple", u"[other]", u"other"), StoreResult::Ok);
  EXPECT_EQ(rows("select word, phonetic, trans, createTime, modtime, opType from wordbook where word='apple'"),
            (Rows{{"apple", "[ap]", "n. 苹果", "2023-11-14 22:15:20", "1700000120000", "31"}}));
  std::vector<WordEntry> list;
  ASSERT_EQ(store_->listWords(u"", list, 0, 10, false), StoreResult::Ok);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].word, u"apple");  // moved to the top of the time order
  EXPECT_EQ(store_->countWords(), 2);
  // Removing an unknown word succeeds and leaves no marker row behind, so the table still has the
  // two rows.
  EXPECT_EQ(store_->removeWord(u"never-saved"), StoreResult::Ok);
  EXPECT_EQ(rows("select count(*) from wordbook"), (Rows{{"2"}}));
}

// Clearing marks rows instead of deleting them, for the same reason as a single removal: each word
// still has to reach the server as a remove action.
TEST_F(WordbookStoreTest, ClearWordsMarksEveryRowRemoved) {
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  for (auto w : {u"a", u"b", u"c"}) ASSERT_EQ(store_->addWord(w, u"", u""), StoreResult::Ok);
  ASSERT_EQ(store_->clearWords(), StoreResult::Ok);
  EXPECT_EQ(store_->countWords(), 0);
  std::vector<WordEntry> list;
  EXPECT_EQ(store_->listWords(u"", list, 0, 10, false), StoreResult::Ok);
  EXPECT_EQ(store_->listWords(u"", list, 0, 10, true), StoreResult::Ok);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(rows("select count(*) from wordbook where opType=43"), (Rows{{"3"}}));
}

// Reads every live word page by page, each page anchored on the last entry
// of the one before, as the wordbook page does.
std::vector<std::u16string> readAllPages(WordbookStore& store, bool alphabetical, int pageSize) {
  // An empty anchor asks for the first page. The loop ends at the first empty page, so it depends
  // on listWords starting strictly after the anchor; if the anchor itself came back, the loop
  // would never finish.
  std::vector<std::u16string> words;
  std::u16string anchor;
  for (;;) {
    std::vector<WordEntry> page;
    EXPECT_EQ(store.listWords(anchor, page, 0, pageSize, alphabetical), StoreResult::Ok);
    if (page.empty()) break;
    for (auto& e : page) words.push_back(e.word);
    anchor = page.back().word;
  }
  return words;
}

TEST_F(WordbookStoreTest, PagingListsEveryWordOnceInBothOrders) {
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  // 2,500 words, 250 to each second, added in a shuffled name order.
  std::vector<std::u16string> added;
  for (int i = 0; i < 2500; ++i) {
    // 7919 shares no factor with 2500, so the products visit each number from 0 to 2499 exactly
    // once: i = 1 gives 419, i = 2 gives 838. Names are therefore unique and their order differs
    // from the order of insertion.
    int n = (i * 7919) % 2500;
    added.push_back(platform::text::toUtf16("w" + std::to_string(n)));
  }
  // Written in one transaction as addWord would write them (one commit per
  // word would make this test slow for nothing).
  std::string sql = "begin;";
  for (std::size_t i = 0; i < added.size(); ++i) {
    // Values follow the table's column order: word, phonetic, trans, createTime, modtime, opType,
    // userId. Entries 0 to 249 get second 0, and the last 250 get second 9.
    sql += "insert into wordbook values('" + platform::text::toUtf8(added[i]) + "', '', '', '" +
           secondsToText(static_cast<std::int32_t>(1700000000 + i / 250)) + "', '0', 31, -1);";
  }
  exec(sql + "commit;");
  // This goes through the store, so the row stays in the table marked 43 and paging has to step
  // over it. That leaves 2499 live words.
  ASSERT_EQ(store_->removeWord(added[10]), StoreResult::Ok);
  std::vector<std::u16string> live = added;
  live.erase(live.begin() + 10);

  std::vector<std::u16string> byName = live;
  // The expected order compares UTF-8 bytes, not numbers, so w10 comes before w2.
  std::sort(byName.begin(), byName.end(), [](auto& a, auto& b) {
    return platform::text::toUtf8(a) < platform::text::toUtf8(b);
  });
  // Newest second first; within a second, in the order they were added.
  std::vector<std::u16string> byTime;
  for (int second = 9; second >= 0; --second) {
    for (std::size_t i = 0; i < live.size(); ++i) {
      // Positions in live from 10 on are one behind those in added, and the second was assigned by
      // the position in added. For example, live[249] is added[250] and belongs to second 1, not
      // 0.
      std::size_t original = i < 10 ? i : i + 1;
      if (static_cast<int>(original / 250) == second) byTime.push_back(live[i]);
    }
  }
  // With 1000 the first two page ends in time order fall exactly between two seconds (four groups
  // of 250). With 77 they fall inside a group of equal times, so an anchor compared by time alone
  // would skip or repeat words.
  for (int pageSize : {1000, 77}) {
    EXPECT_EQ(readAllPages(*store_, true, pageSize), byName) << pageSize;
    EXPECT_EQ(readAllPages(*store_, false, pageSize), byTime) << pageSize;
  }
  std::vector<WordEntry> page;
  // Skipping 2490 of the 2499 live words leaves 9, fewer than the 100 asked for.
  EXPECT_EQ(store_->listWords(u"", page, 2490, 100, true), StoreResult::Ok);
  EXPECT_EQ(page.size(), 9u);
  page.clear();
  EXPECT_EQ(store_->listWords(added[10], page, 0, 10, false), StoreResult::Ok);  // anchor without a live row
  EXPECT_TRUE(page.empty());
}

// The file exists but is no database. Every call must report failure in its own way: countWords
// gives -1, which can't be mistaken for an empty wordbook, and containsWord gives false. Unlike a
// file the store has just created itself, this one must not be deleted.
TEST_F(WordbookStoreTest, UnreadableFileFailsEveryOperation) {
  std::filesystem::create_directories(directory_);
  std::ofstream(dbPath()) << std::string(8192, 'x');
  EXPECT_EQ(store_->openStore(), StoreResult::Failed);
  EXPECT_EQ(store_->countWords(), -1);
  EXPECT_FALSE(store_->containsWord(u"apple"));
  std::vector<WordEntry> list;
  EXPECT_EQ(store_->listWords(u"", list, 0, 10, false), StoreResult::Failed);
  EXPECT_EQ(store_->addWord(u"apple", u"", u""), StoreResult::Failed);
  EXPECT_EQ(store_->removeWord(u"apple"), StoreResult::Failed);
  EXPECT_EQ(store_->clearWords(), StoreResult::Failed);
  EXPECT_EQ(std::filesystem::file_size(dbPath()), 8192u);  // the user's file is left alone
}

TEST_F(WordbookStoreTest, FileThatCannotBeMadeIsDeletedAndTheStoreStaysClosed) {
  // A folder in the place of the journal makes the first statement fail
  // after the engine has created the file.
  std::filesystem::create_directories(directory_ + "/lexorawb.db-journal/x");
  EXPECT_EQ(store_->openStore(), StoreResult::Failed);
  EXPECT_FALSE(std::filesystem::exists(dbPath()));
  EXPECT_EQ(store_->countWords(), -1);
  EXPECT_EQ(store_->addWord(u"apple", u"", u""), StoreResult::Failed);

  std::filesystem::remove_all(directory_ + "/lexorawb.db-journal");
  restart();  // the next start begins again from nothing
  EXPECT_EQ(rows("select * from lastUser"), (Rows{{"-1"}}));
}

TEST_F(WordbookStoreTest, ServerClockEstimate) {
  // POSIX zone strings count hours west of Greenwich, so -8 means east. The bias is UTC minus
  // local time, hence negative here. This guard takes over from the UTC0 one for the length of the
  // test.
  ZoneGuard east("XXX-8");  // UTC+8: bias -28800
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  EXPECT_EQ(store_->bias(), -28800);
  // Never synchronised: the current UTC time in milliseconds.
  EXPECT_EQ(store_->serverNowMillis(), "1700000000000");
  store_->onSyncReply(0, 1600000000000, {});
  // loctime holds local seconds, not UTC: 1700000000 plus 28800.
  EXPECT_EQ(store_->loctime(), 1700000000u + 28800u);
  clock_ += 5;
  // The estimate is the server's stamp plus the local time passed since the exchange: 5 seconds
  // add 5000 milliseconds.
  EXPECT_EQ(store_->serverNowMillis(), "1600000005000");
  clock_ -= 3600;  // the clock was set back after the exchange
  // The time passed is now 5 - 3600 = -3595 seconds. A negative span counts as zero, so the
  // estimate never falls below the last server stamp.
  EXPECT_EQ(store_->serverNowMillis(), "1600000000000");
}

// The number parsers skip a leading blank, stop at the first character that is no digit, give 0
// when there are no digits, and stop at the type's largest value instead of wrapping. In zone YYY5
// the bias is 18000, which takes 22:13:20 UTC back to 17:13:20.
TEST(WordbookTime, TextsAndNumbers) {
  EXPECT_EQ(secondsToText(0), "1970-01-01 00:00:00");
  EXPECT_EQ(secondsToText(-1), "1969-12-31 23:59:59");
  EXPECT_EQ(secondsToText(2147483647), "2038-01-19 03:14:07");
  EXPECT_EQ(parseDecimal64(" 1700000000123"), 1700000000123);
  EXPECT_EQ(parseDecimal64("-5x"), -5);
  EXPECT_EQ(parseDecimal64("abc"), 0);
  EXPECT_EQ(parseDecimal64("99999999999999999999"), INT64_MAX);
  EXPECT_EQ(parseDecimalU32("4294967296"), 4294967295u);
  ZoneGuard west("YYY5");
  EXPECT_EQ(timeZoneBiasSeconds(1700000000), 18000);
  EXPECT_EQ(localNowSeconds(1700000000), 1700000000u - 18000u);
  EXPECT_EQ(localNowText(1700000000), "2023-11-14 17:13:20");
}

// Errors found by the wrapper itself use the name CPPSQLITE_ERROR and code 1000, while engine
// errors carry SQLite's own name and number. Both are put together as name, code in brackets, then
// text.
TEST(SqliteDb, WrapperErrorsCarryTheirNamesAndCodes) {
  SqliteDb db;
  try {
    db.execute("select 1;");
    FAIL();
  } catch (const CppSQLite3Exception& e) {
    EXPECT_EQ(e.errorCode(), CPPSQLITE_ERROR);
    EXPECT_EQ(e.errorMessage(), "CPPSQLITE_ERROR[1000]: Database not open");
  }
  db.open(":memory:");
  db.execute("create table t (a text, b integer);");
  // The text is bound to ?1 and not pasted into the statement, so its quote needs no doubling.
  db.execute("insert into t values (?1, 7);", {"it's"});
  db.execute("insert into t values (NULL, NULL);");
  // A fresh query already stands on its first row, so nextRow is called only to reach the second.
  // There the NULL columns read as an empty text and 0.
  SqliteQuery q = db.query("select a, b from t order by rowid;");
  EXPECT_EQ(q.getStringField(0), "it's");
  EXPECT_EQ(q.getIntField("b"), 7);
  q.nextRow();
  EXPECT_EQ(q.getStringField(0), "");
  EXPECT_EQ(q.getIntField(1), 0);
  struct Case { std::function<void()> call; std::string message; };
  const Case cases[] = {
      {[&] { q.getIntField("missing"); }, "CPPSQLITE_ERROR[1000]: Invalid field name requested"},
      {[&] { q.getStringField(2); }, "CPPSQLITE_ERROR[1000]: Invalid field index requested"},
      {[&] { db.execute("select * from nowhere;"); }, "SQLITE_ERROR[1]: no such table: nowhere"},
      {[&] { db.execute("create table t (x);"); }, "SQLITE_ERROR[1]: table t already exists"},
      {[&] { SqliteQuery empty; empty.eof(); }, "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer"},
  };
  // Each call has to throw. One that returns is reported by its expected message, and the loop
  // goes on to the remaining cases.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const CppSQLite3Exception& e) {
      EXPECT_EQ(e.errorMessage(), c.message);
    }
  }
  EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(101), "SQLITE_DONE");
  EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(5), "SQLITE_BUSY");
  EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(555), "UNKNOWN_ERROR");
}

// Statements are kept between uses: each use rebinds its texts, a kept
// statement holds no lock once its use ends (another connection can write
// at once), more statements than the cache keeps still run, the same
// statement may be in use twice, and a cursor may outlive its connection.
TEST(SqliteDb, KeptStatementsAreResetReboundAndBounded) {
  char folder[] = "/tmp/lexora-wbcache-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // A file is needed because a second connection has to open the same database further down; an
  // in-memory one would be private to the first.
  const std::string path = std::string(folder) + "/t.db";
  SqliteDb db;
  db.open(path);
  db.execute("create table t (k text, v integer);");
  const std::string insert = "insert into t values (?1, ?2);";
  for (int i = 0; i < 3; ++i) db.execute(insert, {"k" + std::to_string(i), std::to_string(i)});
  const std::string select = "select v from t where k=?1;";
  // The temporary query dies at the end of each line, which ends its use of the statement. The
  // next line runs the same text with another value, so a leftover binding would give 1 again
  // instead of 2.
  EXPECT_EQ(db.query(select, {"k1"}).getIntField(0), 1);
  EXPECT_EQ(db.query(select, {"k2"}).getIntField(0), 2);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // This connection has no busy timeout, so a read lock still held by a kept statement would make
  // the insert fail at once.
  EXPECT_EQ(sqlite3_exec(other, "insert into t values ('x', 9);", nullptr, nullptr, nullptr), SQLITE_OK)
      << "a kept statement still holds the file";
  sqlite3_close(other);

  // Eight more distinct texts than the cache holds force it past its limit. The earlier select
  // must then still work, whether or not it was kept, and see the row the other connection wrote.
  for (int i = 0; i < static_cast<int>(StatementCache::kCapacity) + 8; ++i)
    EXPECT_EQ(db.query("select " + std::to_string(i) + ";").getIntField(0), i);
  EXPECT_EQ(db.query(select, {"x"}).getIntField(0), 9);

  // Both cursors use the same text at the same time, so each needs a statement of its own:
  // stepping inner to k1 must leave outer on k0.
  SqliteQuery outer = db.query("select k from t order by k;");
  SqliteQuery inner = db.query("select k from t order by k;");
  inner.nextRow();
  EXPECT_EQ(outer.getStringField(0), "k0");
  EXPECT_EQ(inner.getStringField(0), "k1");
  // Closing with two cursors open must not take their statements away; inner goes on to k2.
  db.close();
  inner.nextRow();
  EXPECT_EQ(inner.getStringField(0), "k2");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lexora::test
