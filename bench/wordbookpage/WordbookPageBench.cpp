// The wordbook page on the headless display (big screen) with a real store
// of 10,000 words: reload to the first painted list, loading every step of
// the list, and scrolling by drag, where each iteration is one frame (two
// move events, of which the list uses one, and the paint pass). The
// frames-per-second counter of the drag must stay above 60.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "files/ProgramValues.h"
#include "platform/controls.h"
#include "platform/crypto.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/text.h"
#include "platform/window.h"
#include "resources/Resources.h"
#include "wordbook/SqliteDb.h"
#include "wordbook/WordbookPage.h"
#include "wordbook/WordbookStore.h"

namespace {

using namespace lexora;
using namespace platform;

constexpr int kWords = 10000;  // unless a benchmark asks for another count

platform::LResult frameProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) { return defWindowProc(h, msg, w, l); }

// A headless 480 x 640 handset with a frame window and a store of
// `words` words in a temporary program folder.
class BenchHandset {
public:
  explicit BenchHandset(int words = kWords) {
    char pattern[] = "/tmp/lexora-wbpagebench-XXXXXX";
    folder_ = mkdtemp(pattern);
    std::string program = folder_ + "/Program Files/LexoraDict/";
    std::filesystem::create_directories(program);
    crypto::setKeyFile(folder_ + "/protect.key");
    resetWindowSystem();
    useVirtualClock(true);
    device::Profile profile;
    device::setProfile(profile, true);
    gdi::setSystemDpi(profile.dpi);
    display::open({480, 640, 192, display::Kind::Headless, 0});
    controls::registerControls();
    res::installResources();
    ProgramValues& v = programValues();
    v.programDirectory = text::toUtf16(program);
    v.bigScreen = true;
    v.spacing = spacingFor(true);
    v.metrics = layoutMetricsFor(true);
    v.textHeight = gdi::systemFont().height();
    registerClass({.name = "bench-frame", .proc = frameProc, .background = 0xFFFFFF});
    Rect area = desktopArea();
    area.bottom = std::min(area.bottom, display::softKeyBarRect().top);
    frame = createWindow({.className = "bench-frame", .style = WS_VISIBLE | WS_CLIPCHILDREN, .rect = area});
    store.setDirectory(text::toUtf16(program + "wordbook"));
    if (store.openStore() != StoreResult::Ok) std::abort();
    fill(words);
    // Opened again, as at the next start, so that the file has its indexes.
    if (store.openStore() != StoreResult::Ok) std::abort();
  }
  ~BenchHandset() {
    display::close();
    resetWindowSystem();
    crypto::setKeyFile({});
    std::filesystem::remove_all(folder_);
  }

  Hwnd frame{};
  WordbookStore store;

private:
  // `words` words with Chinese meanings in one transaction, one second
  // apart.
  void fill(int words) {
    SqliteDb db;
    db.open(store.databasePath());
    db.execute("begin;");
    for (int i = 0; i < words; ++i) {
      char word[16], when[32];
      std::snprintf(word, sizeof word, "w%05d", i);
      std::snprintf(when, sizeof when, "2020-01-%02d %02d:%02d:%02d", 1 + i / 86400, i / 3600 % 24, i / 60 % 60,
                    i % 60);
      db.execute("insert into wordbook values(?, '[wɜːd]', ?, ?, '1700000000000', 31, -1);",
                 {word, std::string("n. 单词；词语 ") + word + "\\nv. 措辞", when});
    }
    db.execute("commit;");
  }
  std::string folder_;
};

void paintNow() { pumpFor(0); }

// countWords, the first 1,000 entries, their rows, and the first paint.
void BM_ReloadToFirstPaint(benchmark::State& state) {
  BenchHandset h;
  WordbookPage page;
  Rect c = getClientRect(h.frame);
  page.create(h.frame, c, &h.store);
  page.show(true);
  paintNow();
  for (auto _ : state) {
    page.reloadList();
    paintNow();
  }
  state.counters["rows"] = page.list().rowCount();
}
BENCHMARK(BM_ReloadToFirstPaint)->Unit(benchmark::kMillisecond);

// Every step of the list in time order (10 for 10,000 words, 100 for
// 100,000), one after the other, each painted (painted:1) or only loaded
// into the list (painted:0). Linear in the words when each step costs the
// same.
void BM_LoadAllSteps(benchmark::State& state) {
  BenchHandset h(static_cast<int>(state.range(0)));
  const bool painted = state.range(1) != 0;
  WordbookPage page;
  page.create(h.frame, getClientRect(h.frame), &h.store);
  page.show(true);
  for (auto _ : state) {
    page.reloadList();
    while (page.list().lastRowIsMore()) {
      page.loadMore();
      if (painted) paintNow();
    }
  }
  state.counters["rows"] = page.list().rowCount();
}
BENCHMARK(BM_LoadAllSteps)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"words", "painted"})
    ->Unit(benchmark::kMillisecond);

// One frame of a drag over the fully loaded list: two pen moves (the list
// uses every second one) and the paint pass. Turns at either end.
void BM_DragFrame(benchmark::State& state) {
  BenchHandset h;
  WordbookPage page;
  page.create(h.frame, getClientRect(h.frame), &h.store);
  page.show(true);
  while (page.list().lastRowIsMore()) page.loadMore();
  paintNow();
  Hwnd list = page.list().window();
  Point at = clientToScreen(list, {100, 300});
  queuePen(PenAction::Down, at);
  paintNow();
  int y = at.y;
  int step = -6;
  for (auto _ : state) {
    if (page.list().scrollOffset() >= page.list().maxScrollOffset()) step = 6;
    if (page.list().scrollOffset() <= 0) step = -6;
    queuePen(PenAction::Move, {at.x, y + step / 2});
    queuePen(PenAction::Move, {at.x, y + step});
    paintNow();
    // The pen stays near its start: the content scrolls by the way moved.
    queuePen(PenAction::Up, {at.x, y + step});
    queuePen(PenAction::Down, at);
  }
  queuePen(PenAction::Up, at);
  paintNow();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rows"] = page.list().rowCount();
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
