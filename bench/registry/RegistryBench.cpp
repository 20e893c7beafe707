// registry.ini at boot: attach() of a real file with N keys (what boot
// does), and every key or value of the tree looked up. Two shapes: N
// sub-keys under one key, and N values in one key. After the runs, the
// growth of the time per key from 10,000 to 100,000 keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace {

namespace reg = platform::registry;

constexpr int kFewest = 10000;
constexpr int kMost = 100000;

std::string keyName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Entry%06d", i);
  return name;
}

// N keys [HKEY_CURRENT_USER\Software\Bench\EntryNNNNNN], one value each.
std::string manyKeys(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "[HKEY_CURRENT_USER\\Software\\Bench\\" + keyName(i) + "]\nValue=\"text " + std::to_string(i) +
            "\"\n\n";
  return text;
}

// One key with N values EntryNNNNNN=dword:i.
std::string manyValues(int n) {
  std::string text = "[HKEY_CURRENT_USER\\Software\\Bench]\n";
  for (int i = 0; i < n; ++i) text += keyName(i) + "=dword:" + std::to_string(i) + "\n";
  return text;
}

// A temporary folder with registry.ini holding `text`; removed at the end.
struct RegistryFile {
  std::string folder;
  std::string path;
  explicit RegistryFile(const std::string& text) {
    char tmpl[] = "/tmp/lexora-regbench-XXXXXX";
    folder = ::mkdtemp(tmpl);
    path = folder + "/registry.ini";
    platform::fs::writeFile(path, text);
  }
  ~RegistryFile() {
    reg::detach();
    std::system(("rm -rf '" + folder + "'").c_str());
  }
};

// Boot: registry.ini with N keys read into the tree.
void BM_AttachKeys(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RegistryFile file(manyKeys(n));
  for (auto _ : state) reg::attach(file.path);
  state.SetItemsProcessed(state.iterations() * n);
}

// Boot: registry.ini with one key of N values read into the tree.
void BM_AttachValues(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RegistryFile file(manyValues(n));
  for (auto _ : state) reg::attach(file.path);
  state.SetItemsProcessed(state.iterations() * n);
}

// Every one of N keys opened and its value read.
void BM_LookUpEveryKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RegistryFile file(manyKeys(n));
  reg::attach(file.path);
  std::vector<std::u16string> paths;
  for (int i = 0; i < n; ++i) paths.push_back(u"Software\\Bench\\" + platform::text::toUtf16(keyName(i)));
  for (auto _ : state) {
    for (const std::u16string& path : paths) {
      auto key = reg::Key::open(reg::Root::CurrentUser, path);
      if (!key || !key->query(u"Value")) state.SkipWithError("a key is missing");
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Every one of N values of one key read.
void BM_LookUpEveryValue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RegistryFile file(manyValues(n));
  reg::attach(file.path);
  std::vector<std::u16string> names;
  for (int i = 0; i < n; ++i) names.push_back(platform::text::toUtf16(keyName(i)));
  auto key = reg::Key::open(reg::Root::CurrentUser, u"Software\\Bench");
  for (auto _ : state) {
    for (const std::u16string& name : names)
      if (!key || !key->query(name)) state.SkipWithError("a value is missing");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {kFewest, 20000, 40000, kMost}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_AttachKeys)->Apply(sizes);
BENCHMARK(BM_AttachValues)->Apply(sizes);
BENCHMARK(BM_LookUpEveryKey)->Apply(sizes);
BENCHMARK(BM_LookUpEveryValue)->Apply(sizes);

// Prints the usual table and remembers each run's time per key.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions: the median stands for the size.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.function_name;
      const std::string args = run.run_name.args;
      const int n = std::atoi(args.c_str());
      if (n > 0) perKey_[name][n] = run.GetAdjustedRealTime() / n;
    }
  }
  // time per key at kMost / time per key at kFewest, for each benchmark.
  void printGrowth() const {
    for (const auto& [name, byKeys] : perKey_) {
      auto few = byKeys.find(kFewest), most = byKeys.find(kMost);
      if (few == byKeys.end() || most == byKeys.end() || few->second <= 0) continue;
      std::printf("%s: time per key at %d keys / at %d keys = %.2f (1 = linear, 10 = quadratic)\n", name.c_str(),
                  kMost, kFewest, most->second / few->second);
    }
  }

private:
  std::map<std::string, std::map<int, double>> perKey_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGrowth();
  return 0;
}
