// Lookup speed and index memory on the full dictionary (the file that
// scripts/data builds; LEXORA_BENCH_DICTIONARY names another one, e.g. one
// built with a different --block-bytes). Each lookup is timed on its own so
// that the median and the 99th percentile can be reported; the file is in
// the page cache after the first pass (warm cache).
//
// Needs the full dictionary: without it every benchmark is skipped with a
// message saying how to make it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dictionary/DictionaryFile.h"

namespace {

using lexora::DictionaryFile;
using lexora::Direction;

constexpr std::size_t kQueries = 10000;

std::string dictionaryPath() {
  const char* env = std::getenv("LEXORA_BENCH_DICTIONARY");
  return env && *env ? env : LEXORA_FULL_DICTIONARY;
}

// 10,000 headwords spread evenly over both languages, in a fixed shuffled
// order.
const std::vector<std::u16string>& sampleWords() {
  static std::vector<std::u16string> words = [] {
    std::vector<std::u16string> all;
    DictionaryFile file;
    if (!file.open(dictionaryPath())) return all;
    for (Direction d : {lexora::DIRECTION_ENGLISH, lexora::DIRECTION_CHINESE}) {
      for (const lexora::IndexRecord& r : file.index(d)) {
        if (d == lexora::DIRECTION_ENGLISH) file.readEnglishBlock(r.offset, r.length);
        else file.readChineseBlock(r.offset, r.length);
        for (const lexora::BlockRecord& b : file.block(d)) all.push_back(b.word);
      }
    }
    std::vector<std::u16string> picked;
    std::size_t stride = std::max<std::size_t>(1, all.size() / kQueries);
    for (std::size_t i = 0; i < all.size() && picked.size() < kQueries; i += stride) picked.push_back(all[i]);
    std::shuffle(picked.begin(), picked.end(), std::mt19937(20261220));
    return picked;
  }();
  return words;
}

// What a user has typed so far: a prefix of a headword, 1 to all units long.
const std::vector<std::u16string>& samplePrefixes() {
  static std::vector<std::u16string> prefixes = [] {
    std::vector<std::u16string> out;
    std::mt19937 rng(7);
    for (const std::u16string& w : sampleWords()) {
      std::size_t n = std::uniform_int_distribution<std::size_t>(1, w.size())(rng);
      out.push_back(w.substr(0, n));
    }
    return out;
  }();
  return prefixes;
}

bool openOrSkip(benchmark::State& state, DictionaryFile& file) {
  if (file.open(dictionaryPath()) && !sampleWords().empty()) return true;
  state.SkipWithError(("needs the full dictionary " + dictionaryPath() + ": run scripts/setup --data").c_str());
  return false;
}

// Runs `lookup` once per iteration over `queries`, timing each call, and
// reports the median and 99th percentile in microseconds.
template <class Lookup>
void timeEach(benchmark::State& state, const std::vector<std::u16string>& queries, Lookup lookup) {
  std::vector<double> micros;
  micros.reserve(1 << 20);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::u16string& q = queries[i++ % queries.size()];
    auto t0 = std::chrono::steady_clock::now();
    bool ok = lookup(q);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ok);
    if (micros.size() < micros.capacity()) micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

// One keystroke: direction, then the suggestion list (index search, at most
// two block reads, filter).
void BM_Suggest(benchmark::State& state) {
  DictionaryFile file;
  if (!openOrSkip(state, file)) return;
  std::vector<std::u16string> list;
  double words = 0, calls = 0;
  timeEach(state, samplePrefixes(), [&](const std::u16string& prefix) {
    std::u16string q = prefix;
    Direction d = lexora::detectDirection(q);
    bool ok = file.suggest(q, d, list);
    words += static_cast<double>(list.size());
    calls += 1;
    return ok;
  });
  // How full the lists are: smaller blocks cut lists short more often, as
  // only one further block is read.
  state.counters["mean_list"] = calls > 0 ? words / calls : 0;
}
BENCHMARK(BM_Suggest)->MinTime(2.0);

void BM_ExactLookup(benchmark::State& state) {
  DictionaryFile file;
  if (!openOrSkip(state, file)) return;
  std::u16string entry;
  long found = 0;
  timeEach(state, sampleWords(), [&](const std::u16string& w) {
    bool ok = file.exactLookup(w, entry);
    found += ok;
    return ok;
  });
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_ExactLookup)->MinTime(2.0);

// Opening: header and both indexes read and decoded; reports the bytes the
// indexes hold.
void BM_Open(benchmark::State& state) {
  DictionaryFile probe;
  if (!openOrSkip(state, probe)) return;
  std::size_t memory = 0, records = 0;
  for (auto _ : state) {
    DictionaryFile file;
    benchmark::DoNotOptimize(file.open(dictionaryPath()));
    memory = file.indexMemory();
    records = file.index(lexora::DIRECTION_ENGLISH).size() + file.index(lexora::DIRECTION_CHINESE).size();
  }
  state.counters["index_MiB"] = static_cast<double>(memory) / (1 << 20);
  state.counters["index_records"] = static_cast<double>(records);
  state.counters["headwords"] = probe.header(lexora::HEADER_HEADWORDS);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
