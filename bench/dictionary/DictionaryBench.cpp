// Lookup speed and index memory on the full dictionary (the file that
// scripts/data builds; LEXORA_BENCH_DICTIONARY names another one, e.g. one
// built with a different --block-bytes). Each lookup is timed on its own so
// that the median and the 99th percentile can be reported; the file is in
// the page cache after the first pass (warm cache).
//
// Beside every lookup the floor runs on the same query: a binary search over
// an in-memory index of every headword, then one read of the entry from the
// page cache. The counters give both medians and their ratio, measured in
// the same run.
//
// Needs the full dictionary: without it every benchmark is skipped with a
// message saying how to make it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dictionary/BlockSearch.h"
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

// The floor: every headword, lower-cased, with the place of its entry,
// sorted; a lookup is one binary search and one read of the entry.
class Floor {
public:
  Floor() {
    DictionaryFile file;
    fd_ = ::open(dictionaryPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 || !file.open(dictionaryPath())) return;
    for (Direction d : {lexora::DIRECTION_ENGLISH, lexora::DIRECTION_CHINESE}) {
      long base = file.header(d == lexora::DIRECTION_ENGLISH ? lexora::HEADER_EN_ENTRY_BASE : lexora::HEADER_ZH_ENTRY_BASE);
      for (const lexora::IndexRecord& r : file.index(d)) {
        if (d == lexora::DIRECTION_ENGLISH) file.readEnglishBlock(r.offset, r.length);
        else file.readChineseBlock(r.offset, r.length);
        for (const lexora::BlockRecord& b : file.block(d)) words_.push_back({lexora::lowerWord(b.word), base + b.offset, b.length});
      }
    }
    std::sort(words_.begin(), words_.end(), [](const Word& a, const Word& b) { return a.word < b.word; });
  }
  ~Floor() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool lookUp(const std::u16string& lowered) {
    auto it = std::lower_bound(words_.begin(), words_.end(), lowered,
                               [](const Word& w, const std::u16string& q) { return w.word < q; });
    if (it == words_.end()) return false;
    return ::pread(fd_, entry_, static_cast<std::size_t>(it->length), it->at) >= 0;
  }

private:
  struct Word {
    std::u16string word;
    long at;
    int length;
  };
  std::vector<Word> words_;
  int fd_ = -1;
  char entry_[256];
};

Floor& floor() {
  static Floor f;
  return f;
}

double percentile(std::vector<double>& v, int p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() * static_cast<std::size_t>(p) / 100];
}

// Runs `lookup` once per iteration over `queries`, timing each call; after
// every 1,000 lookups the floor runs on the same 1,000 queries (outside the
// benchmark's own clock), so that each keeps its caches as it would alone.
// Reports both medians in microseconds, the lookup's 99th percentile and the
// ratio of the medians.
template <class Lookup>
void timeEach(benchmark::State& state, const std::vector<std::u16string>& queries, Lookup lookup) {
  using Clock = std::chrono::steady_clock;
  constexpr std::size_t kChunk = 1000;
  std::vector<double> micros, floorMicros;
  micros.reserve(1 << 20);
  floorMicros.reserve(1 << 20);
  auto runFloor = [&](std::size_t from, std::size_t to) {
    std::u16string lowered;
    for (std::size_t k = from; k < to && floorMicros.size() < floorMicros.capacity(); ++k) {
      lowered = queries[k % queries.size()];
      lexora::detectDirection(lowered);
      auto f0 = Clock::now();
      benchmark::DoNotOptimize(floor().lookUp(lowered));
      auto f1 = Clock::now();
      floorMicros.push_back(std::chrono::duration<double, std::micro>(f1 - f0).count());
    }
  };
  std::size_t i = 0;
  for (auto _ : state) {
    const std::u16string& q = queries[i++ % queries.size()];
    auto t0 = Clock::now();
    bool ok = lookup(q);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(ok);
    if (micros.size() < micros.capacity()) micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (i % kChunk == 0) {
      state.PauseTiming();
      runFloor(i - kChunk, i);
      state.ResumeTiming();
    }
  }
  if (floorMicros.empty()) runFloor(0, i);
  double median = percentile(micros, 50), floorMedian = percentile(floorMicros, 50);
  state.counters["median_us"] = median;
  state.counters["p99_us"] = percentile(micros, 99);
  state.counters["floor_median_us"] = floorMedian;
  state.counters["ratio_to_floor"] = floorMedian > 0 ? median / floorMedian : 0;
}

// A checksum (FNV-1a, folded to 32 bits) of every suggestion list and its
// success over all prefixes, so that a change to the lookups can be shown to
// give exactly the same lists.
std::uint32_t suggestionChecksum(DictionaryFile& file) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  std::vector<std::u16string> list;
  for (const std::u16string& prefix : samplePrefixes()) {
    std::u16string q = prefix;
    mix(file.suggest(q, lexora::detectDirection(q), list));
    for (const std::u16string& w : list) {
      for (char16_t u : w) mix(u);
      mix(0x10000);
    }
    mix(0x10001);
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// One keystroke: direction, then the suggestion list (index search, at most
// two block reads, filter). The label carries the checksum of all lists.
void BM_Suggest(benchmark::State& state) {
  DictionaryFile file;
  if (!openOrSkip(state, file)) return;
  char label[32];
  std::snprintf(label, sizeof label, "lists_checksum=%08x", static_cast<unsigned>(suggestionChecksum(file)));
  state.SetLabel(label);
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
    records = file.indexSize(lexora::DIRECTION_ENGLISH) + file.indexSize(lexora::DIRECTION_CHINESE);
  }
  state.counters["index_MiB"] = static_cast<double>(memory) / (1 << 20);
  state.counters["index_records"] = static_cast<double>(records);
  state.counters["headwords"] = probe.header(lexora::HEADER_HEADWORDS);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
