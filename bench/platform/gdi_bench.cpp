// Drawing speed of the common painting work: wrapped text, fills and
// stretched pictures on a 480 x 640 screen.
#include <benchmark/benchmark.h>

#include "platform/gdi.h"

namespace {

using namespace platform;
using namespace platform::gdi;

const std::u16string kParagraph =
    u"n. 词典，字典；辞书 dictionary /ˈdɪkʃəneri/ 我正在使用Lexora词典手机版，感觉不错，你也试试吧 "
    u"a book that lists the words of a language in alphabetical order";

// A wrapped, centred paragraph at the 192-dpi system font (glyphs cached).
void BM_DrawWrappedText(benchmark::State& state) {
  Surface screen(480, 640, kWhite);
  Dc dc(screen, {0, 0}, screen.bounds());
  dc.selectFont(defaultFont(192));
  for (auto _ : state) {
    Rect r{10, 10, 470, 630};
    benchmark::DoNotOptimize(dc.drawText(kParagraph, r, DT_WORDBREAK | DT_CENTER));
  }
}
BENCHMARK(BM_DrawWrappedText);

void BM_MeasureWrappedText(benchmark::State& state) {
  Surface screen(1, 1);
  Dc dc(screen, {0, 0}, screen.bounds());
  dc.selectFont(defaultFont(192));
  for (auto _ : state) {
    Rect r{0, 0, 460, 0};
    benchmark::DoNotOptimize(dc.drawText(kParagraph, r, DT_WORDBREAK | DT_CALCRECT));
  }
}
BENCHMARK(BM_MeasureWrappedText);

void BM_FillScreen(benchmark::State& state) {
  Surface screen(480, 640, kWhite);
  Dc dc(screen, {0, 0}, screen.bounds());
  for (auto _ : state) dc.fillRect(screen.bounds(), rgb(255, 215, 0));
  benchmark::DoNotOptimize(screen.data());
}
BENCHMARK(BM_FillScreen);

// A 64 x 64 picture with alpha stretched over the whole screen.
void BM_StretchBlit(benchmark::State& state) {
  Surface screen(480, 640, kWhite);
  Bitmap picture(64, 64, Color{30, 60, 90, 200});
  Dc dc(screen, {0, 0}, screen.bounds());
  const Filter filter = state.range(0) ? Filter::Bilinear : Filter::Nearest;
  for (auto _ : state) dc.stretchBlit(picture, picture.bounds(), screen.bounds(), filter);
  benchmark::DoNotOptimize(screen.data());
}
BENCHMARK(BM_StretchBlit)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
