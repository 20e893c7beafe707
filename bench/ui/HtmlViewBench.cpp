// Speed of the HTML view on the headless display: showing a typical entry
// page (span replacement, parse, layout and paint), painting it alone, and
// scrolling a 300-item page, which must not lay the page out per frame
// (the layouts_per_frame counter stays 0). Arg: screen width, 240 or 480.
// The view takes up its last page again when the same text comes twice in
// a row, so the entry benchmarks alternate two texts to parse every time,
// and BM_ShowSameEntryPage shows what a repeated page costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/htmlview.h"
#include "ui/htmlview/HtmlViewFixture.h"

namespace {

using namespace lexora;
using namespace lexora::viewtest;
namespace hv = platform::htmlview;

// One handset and page at a time, remade when the width changes.
struct Bench {
  int width = 0;
  std::unique_ptr<Page> page;
  PageRenderer renderer;

  HtmlView& at(int w) {
    if (w != width) {
      page.reset();
      shutdownHandset();
      auto dir = std::filesystem::temp_directory_path() / "lexora-htmlview-bench";
      std::filesystem::create_directories(dir);
      bootHandset(w, w * 4 / 3, w > 320 ? 192 : 96, dir.string());
      page = std::make_unique<Page>();
      page->open();
      renderer.loadTemplate(platform::text::toUtf16(std::string(LEXORA_SOURCE_DIR) + "/data/template.htm"));
      renderer.renderSearchReply(kEnglishReply);
      width = w;
    }
    return page->view;
  }
};

Bench& bench() {
  static Bench b;
  return b;
}

void paint(HtmlView& view) {
  platform::invalidateRect(view.surface(), nullptr, false);
  platform::updateWindow(view.surface());
}

std::string listPage(int items) {
  std::string page = "<html><body><ul>";
  for (int i = 0; i < items; ++i)
    page += "<li><a href=\"app:link:word" + std::to_string(i) + "\">word" + std::to_string(i) +
            "</a> n. 第" + std::to_string(i) + "个词的释义；解释</li>";
  return page + "</ul></body></html>";
}

void BM_ShowEntryPage(benchmark::State& state) {
  HtmlView& view = bench().at(static_cast<int>(state.range(0)));
  // The same page, told apart by a comment: parsed anew every time.
  const std::string pages[] = {bench().renderer.pageHtml() + "<!-- 1 -->",
                               bench().renderer.pageHtml() + "<!-- 2 -->"};
  std::size_t i = 0;
  for (auto _ : state) {
    view.showUtf8Page(pages[i++ % 2].c_str());
    paint(view);
  }
  state.counters["page_height"] = view.layoutHeight();
}
BENCHMARK(BM_ShowEntryPage)->Arg(240)->Arg(480)->Unit(benchmark::kMillisecond);

// The same text again, as while typing when the best match stays the same
// word: taken up from the page before, laid out and painted.
void BM_ShowSameEntryPage(benchmark::State& state) {
  HtmlView& view = bench().at(static_cast<int>(state.range(0)));
  const std::string page = bench().renderer.pageHtml();
  for (auto _ : state) {
    view.showUtf8Page(page.c_str());
    paint(view);
  }
}
BENCHMARK(BM_ShowSameEntryPage)->Arg(240)->Arg(480)->Unit(benchmark::kMillisecond);

void BM_PaintEntryPage(benchmark::State& state) {
  HtmlView& view = bench().at(static_cast<int>(state.range(0)));
  view.showUtf8Page(bench().renderer.pageHtml().c_str());
  for (auto _ : state) paint(view);
}
BENCHMARK(BM_PaintEntryPage)->Arg(240)->Arg(480)->Unit(benchmark::kMillisecond);

void BM_ShowLongPage(benchmark::State& state) {
  HtmlView& view = bench().at(static_cast<int>(state.range(0)));
  const std::string pages[] = {listPage(300), listPage(300) + "<!-- 2 -->"};
  std::size_t i = 0;
  for (auto _ : state) {
    view.showUtf8Page(pages[i++ % 2].c_str());
    paint(view);
  }
  state.counters["page_height"] = view.layoutHeight();
}
BENCHMARK(BM_ShowLongPage)->Arg(240)->Arg(480)->Unit(benchmark::kMillisecond);

// One frame: move by a few lines and paint the surface.
void BM_ScrollLongPage(benchmark::State& state) {
  HtmlView& view = bench().at(static_cast<int>(state.range(0)));
  view.showUtf8Page(listPage(300).c_str());
  paint(view);
  const unsigned layoutsBefore = hv::layoutCount(view.viewer());
  const int range = view.layoutHeight();
  int y = 0;
  for (auto _ : state) {
    y = (y + 37) % range;
    hv::scrollTo(view.viewer(), y);
    paint(view);
  }
  state.counters["layouts_per_frame"] = benchmark::Counter(
      static_cast<double>(hv::layoutCount(view.viewer()) - layoutsBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScrollLongPage)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
