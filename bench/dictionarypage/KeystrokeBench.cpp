// One keystroke in the dictionary page's search box, through the box's
// 200 ms pause (on the virtual clock, so the pause itself costs nothing),
// the suggestion lookup, the offline entry's rendering and the painting of
// the whole screen: the time the user waits after the pause. Words are
// typed letter by letter and started again, so every keystroke changes the
// query; emptying the box between words (which brings the start page back)
// is not timed. On the full dictionary (the file scripts/setup --data
// builds, or LEXORA_BENCH_DICTIONARY) and on the fixture for comparison.
//
// Each keystroke is timed on its own (median_ms, p90_ms). The floor, timed
// beside each keystroke in the same run, is what any page must do for it:
// the same suggestion lookup and entry read on the file, and one copy of
// the whole screen.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "dictionary/DictionaryPage.h"
#include "files/ProgramValues.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "resources/Resources.h"

namespace {

namespace stdfs = std::filesystem;
using namespace lexora;
using namespace platform;

// A 480 x 640 handset with the build's big pictures, the template and the
// start page in a temporary program folder.
class Handset {
public:
  explicit Handset(const std::string& dictionary) {
    char pattern[] = "/tmp/lexora-dictpage-bench-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    std::string program = folder_ + "/";
    stdfs::create_directories(program + "img");
    for (const auto& e : stdfs::directory_iterator(stdfs::path(LEXORA_BINARY_DIR) / "assets/img/big"))
      stdfs::copy_file(e.path(), program + "img/" + e.path().filename().string().substr(2));
    stdfs::copy(stdfs::path(LEXORA_BINARY_DIR) / "assets/img/fonts", program + "img/fonts",
                stdfs::copy_options::recursive);
    // The page's own pictures (title icon, speaker, logo) as the program
    // folder has them: the small set by name, the big one in img/hidpi.
    stdfs::copy(stdfs::path(LEXORA_BINARY_DIR) / "assets/img/hidpi", program + "img/hidpi",
                stdfs::copy_options::recursive);
    for (const char* name : {"titleiconsmall.gif", "audio.gif", "logo.jpg"})
      stdfs::copy_file(stdfs::path(LEXORA_BINARY_DIR) / "assets/img" / name, program + "img/" + name,
                       stdfs::copy_options::skip_existing);
    for (const char* name : {"template.htm", "index.htm"})
      stdfs::copy_file(stdfs::path(LEXORA_SOURCE_DIR) / "data" / name, program + name);
    device::Profile profile = device::profile();
    device::setProfile(profile, true);
    resetWindowSystem();
    useVirtualClock(true);
    display::open({.width = 480, .height = 640, .dpi = 192, .kind = display::Kind::Headless});
    gdi::setSystemDpi(192);
    controls::registerControls();
    res::installResources();
    ProgramValues& v = programValues();
    v.programDirectory = text::toUtf16(program);
    v.screenWidth = 480;
    v.screenHeight = 640;
    v.bigScreen = true;
    v.spacing = spacingFor(true);
    v.metrics = layoutMetricsFor(true);
    v.textHeight = gdi::systemFont().height();
    opened_ = file_.open(dictionary);
    registerClass({.name = "bench-frame", .proc = defWindowProc, .background = 0xFFFFFF});
    Rect desk = desktopArea();
    frame_ = createWindow({.className = "bench-frame", .style = WS_VISIBLE,
                           .rect = {desk.left, desk.top, desk.right, display::softKeyBarRect().top}});
    page_ = std::make_unique<DictionaryPage>();
    page_->setDictionary(&file_);
    page_->create(frame_, getClientRect(frame_));
    page_->show(true);
    setFocus(page_->searchBox().edit());
    pumpFor(0);
  }
  ~Handset() {
    page_.reset();
    display::close();
    resetWindowSystem();
    stdfs::remove_all(folder_);
  }
  bool opened() const { return opened_; }
  DictionaryPage& page() { return *page_; }
  DictionaryFile& file() { return file_; }

private:
  std::string folder_;
  DictionaryFile file_;
  bool opened_ = false;
  Hwnd frame_ = kNoWindow;
  std::unique_ptr<DictionaryPage> page_;
};

std::string fullDictionary() {
  const char* env = std::getenv("LEXORA_BENCH_DICTIONARY");
  return env && *env ? env : LEXORA_FULL_DICTIONARY;
}

double percentile(std::vector<double>& v, int p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() * static_cast<std::size_t>(p) / 100];
}

// The floor of one keystroke: its lookups on the file and one copy of the
// screen; milliseconds.
double floorOf(Handset& handset, const std::u16string& typed, std::vector<gdi::Color>& frame) {
  using Clock = std::chrono::steady_clock;
  const gdi::Surface& screen = *display::screen();
  frame.resize(static_cast<std::size_t>(screen.width()) * static_cast<std::size_t>(screen.height()));
  std::vector<std::u16string> words;
  std::u16string entry;
  auto t0 = Clock::now();
  std::u16string query = typed;
  Direction d = detectDirection(query);
  if (handset.file().suggest(query, d, words)) handset.file().entryOfSuggestion(0, d, entry);
  std::memcpy(frame.data(), screen.data(), frame.size() * sizeof(gdi::Color));
  auto t1 = Clock::now();
  benchmark::DoNotOptimize(frame.data());
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void typeAndPaint(benchmark::State& state, const std::string& dictionary) {
  using Clock = std::chrono::steady_clock;
  if (!stdfs::exists(dictionary)) {
    state.SkipWithError("dictionary not built (scripts/setup --data)");
    return;
  }
  Handset handset(dictionary);
  if (!handset.opened()) {
    state.SkipWithError("dictionary does not open");
    return;
  }
  const std::u16string words[] = {u"abandon", u"language", u"throughout", u"photograph", u"quickly"};
  std::size_t word = 0, letter = 0;
  std::size_t listed = 0;
  std::vector<double> millis, floorMillis;
  std::vector<gdi::Color> frame;
  for (auto _ : state) {
    if (letter == words[word].size()) {
      // Emptying the box brings the start page back: not a keystroke.
      state.PauseTiming();
      handset.page().searchBox().setText(u"");
      pumpFor(200);
      word = (word + 1) % std::size(words);
      letter = 0;
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    queueText(words[word].substr(letter++, 1));
    pumpFor(200);  // the box's pause, then the lookup, the entry and the paint
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    state.PauseTiming();
    listed += handset.page().suggestions().size();
    floorMillis.push_back(floorOf(handset, words[word].substr(0, letter), frame));
    state.ResumeTiming();
  }
  state.counters["suggestions"] = benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
  double median = percentile(millis, 50), floorMedian = percentile(floorMillis, 50);
  state.counters["median_ms"] = median;
  state.counters["p90_ms"] = percentile(millis, 90);
  state.counters["floor_median_ms"] = floorMedian;
  state.counters["ratio_to_floor"] = floorMedian > 0 ? median / floorMedian : 0;
}

void BM_KeystrokeFullDictionary(benchmark::State& state) { typeAndPaint(state, fullDictionary()); }
void BM_KeystrokeFixture(benchmark::State& state) {
  typeAndPaint(state, std::string(LEXORA_BINARY_DIR) + "/data/dictionary/lxdict.lxd");
}

BENCHMARK(BM_KeystrokeFullDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeFixture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
