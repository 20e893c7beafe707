// The wordbook store on a real SQLite file in a temporary folder: adding
// and testing words, one 1,000-row page of a 10,000-word wordbook in both
// orders, and applying a 10,000-alter synchronisation answer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/crypto.h"
#include "platform/text.h"
#include "wordbook/SqliteDb.h"
#include "wordbook/WordbookStore.h"
#include "wordbook/WordbookTime.h"

namespace {

using namespace lexora;

// A fresh store in its own temporary folder, removed afterwards.
class ScratchStore {
public:
  ScratchStore() {
    char pattern[] = "/tmp/lexora-wbbench-XXXXXX";
    folder_ = mkdtemp(pattern);
    platform::crypto::setKeyFile(folder_ + "/protect.key");
    reopen();
  }
  ~ScratchStore() {
    owned_.reset();
    std::filesystem::remove_all(folder_);
  }
  // `n` words "w00000".., 100 to each second, written in one transaction,
  // then the store reopened so that the file has its indexes.
  void fill(int n) {
    SqliteDb db;
    db.open(folder_ + "/lexorawb.db");
    db.execute("begin;");
    for (int i = 0; i < n; ++i) {
      db.execute("insert into wordbook values(?1, '[p]', 'n. 释义', ?2, '1600000000000', 31, -1);",
                 {word(i), secondsToText(1600000000 + i / 100)});
    }
    db.execute("commit;");
    db.close();
    reopen();
  }
  void reopen() {
    owned_ = std::make_unique<WordbookStore>();
    owned_->setDirectory(platform::text::toUtf16(folder_));
    if (owned_->openStore() != StoreResult::Ok) std::abort();
  }
  WordbookStore& store() { return *owned_; }
  static std::string word(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "w%05d", i);
    return text;
  }

private:
  std::string folder_;
  std::unique_ptr<WordbookStore> owned_;
};

void BM_AddWord(benchmark::State& state) {
  ScratchStore s;
  s.fill(10000);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.store().addWord(platform::text::toUtf16("new" + std::to_string(i++)), u"[p]", u"释义"));
  }
}
BENCHMARK(BM_AddWord)->Unit(benchmark::kMicrosecond);

void BM_ContainsWord(benchmark::State& state) {
  ScratchStore s;
  s.fill(10000);
  int i = 0;
  for (auto _ : state) {
    std::u16string w = platform::text::toUtf16(ScratchStore::word((i++ * 7919) % 10000));
    benchmark::DoNotOptimize(s.store().containsWord(w));
  }
}
BENCHMARK(BM_ContainsWord)->Unit(benchmark::kMicrosecond);

// One page of 1,000 rows from the middle of a 10,000-word wordbook, after
// an anchor, as the wordbook page loads its further pages.
void BM_ListWordsPage(benchmark::State& state) {
  ScratchStore s;
  s.fill(10000);
  const bool alphabetical = state.range(0) != 0;
  const std::u16string anchor = platform::text::toUtf16(ScratchStore::word(5000));
  for (auto _ : state) {
    std::vector<WordEntry> page;
    s.store().listWords(anchor, page, 0, 1000, alphabetical);
    if (page.size() != 1000) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
}
BENCHMARK(BM_ListWordsPage)->Arg(0)->Arg(1)->ArgNames({"alphabetical"})->Unit(benchmark::kMillisecond);

// A 10,000-alter answer (adds of new words) parsed and applied to a
// 10,000-word wordbook.
void BM_ApplySyncReply(benchmark::State& state) {
  std::string xml = "<wordbook><servertimestamp>1700000000000</servertimestamp><alterlist>";
  for (int i = 0; i < 10000; ++i) {
    xml += "<alter type=\"add\"><word><![CDATA[s" + std::to_string(i) +
           "]]></word><phonetic><![CDATA[[p]]]></phonetic><trans><![CDATA[n. 释义]]></trans>"
           "<modifytime>1600000000</modifytime></alter>";
  }
  xml += "</alterlist></wordbook>";
  ScratchStore s;
  s.fill(10000);
  for (auto _ : state) {
    SyncReply reply;
    parseSyncReply(xml, reply);
    s.store().onSyncReply(0, reply.servertimestamp, reply.alters);
  }
  state.counters["alters"] = 10000;
}
BENCHMARK(BM_ApplySyncReply)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same 10,000 alters, already parsed, applied to a 10,000-word
// wordbook: the store's part alone, as the comparison with Python's sqlite3
// measures it. One untimed application first, so every timed one replaces
// the words the one before added.
void BM_ApplySyncAlters(benchmark::State& state) {
  std::vector<AlterRecord> alters;
  for (int i = 0; i < 10000; ++i) {
    alters.push_back(AlterRecord{OPTYPE_ADDED, false, "s" + std::to_string(i), "[p]", "n. 释义", "1600000000"});
  }
  ScratchStore s;
  s.fill(10000);
  s.store().onSyncReply(0, 1700000000000, alters);
  for (auto _ : state) s.store().onSyncReply(0, 1700000000000, alters);
  state.counters["alters"] = 10000;
}
BENCHMARK(BM_ApplySyncAlters)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every step of a wordbook in time order, 1,000 entries each, as the
// wordbook page loads them: each step anchored on the last entry of the one
// before. Linear in the number of words when each step costs the same.
void BM_ListAllStepsByTime(benchmark::State& state) {
  ScratchStore s;
  s.fill(static_cast<int>(state.range(0)));
  std::size_t listed = 0;
  for (auto _ : state) {
    std::vector<WordEntry> entries;
    std::u16string anchor;
    for (;;) {
      std::size_t before = entries.size();
      s.store().listWords(anchor, entries, 0, 1000, false);
      if (entries.size() == before) break;
      anchor = entries.back().word;
    }
    listed = entries.size();
  }
  if (listed != static_cast<std::size_t>(state.range(0))) state.SkipWithError("words missing");
  state.counters["words"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListAllStepsByTime)->Arg(10000)->Arg(100000)->ArgNames({"words"})->Unit(benchmark::kMillisecond);

// The action list of 10,000 pending additions.
void BM_BuildActionList(benchmark::State& state) {
  ScratchStore s;
  s.fill(10000);
  for (auto _ : state) benchmark::DoNotOptimize(s.store().buildActionList());
}
BENCHMARK(BM_BuildActionList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
