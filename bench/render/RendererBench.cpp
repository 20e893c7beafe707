// Speed of the page renderer: a large search reply, an offline entry, the
// phonetic span replacement, and how a render grows with the reply (it must
// stay linear: each list goes into the page in one piece).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text.h"
#include "render/PageRenderer.h"
#include "render/PhoneticGlyphs.h"

namespace {

using lexora::PageRenderer;

// A reply in the reference server's form with the given numbers of basic
// translations, web translations and sentence pairs.
std::string largeReply(int translations, int web, int sentences) {
  // The head is the same for all counts, so small replies consist largely of fixed text.
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<lexordict>\n"
                    "<return-phrase><![CDATA[run]]></return-phrase>\n"
                    "<phonetic-symbol><![CDATA[rʌn]]></phonetic-symbol>\n"
                    "<dictcn-speach><![CDATA[run]]></dictcn-speach>\n<custom-translation>";
  // The running number makes each item's text different; its digits are the only part of an item
  // that changes in length.
  for (int i = 0; i < translations; ++i)
    xml += "<translation><content><![CDATA[v. 跑；奔跑；运转；经营 " + std::to_string(i) +
           "]]></content></translation>\n";
  // The containers are written even when a count is 0, so largeReply(0, 0, 20) is still
  // well-formed XML, with an empty web list and no basic translations.
  xml += "<similar-words><similar>runs</similar><similar>ran</similar></similar-words>"
         "</custom-translation>\n<lexor-web-dict>";
  for (int i = 0; i < web; ++i)
    xml += "<web-translation><key><![CDATA[run away " + std::to_string(i) +
           "]]></key><trans><value><![CDATA[逃跑；失控]]></value></trans></web-translation>\n";
  xml += "</lexor-web-dict>\n<example-sentences>";
  for (int i = 0; i < sentences; ++i)
    xml += "<sentence-pair><sentence><![CDATA[He runs every morning in the park, number " +
           std::to_string(i) + ".]]></sentence><sentence-translation><![CDATA[他每天早上在公园里跑步。"
           "]]></sentence-translation></sentence-pair>\n";
  // The sentence count stays 40 whatever `sentences` is; with 20 pairs the reply announces more
  // than it carries.
  return xml + "<sentence-count>40</sentence-count></example-sentences>\n</lexordict>\n";
}

PageRenderer& renderer() {
  // One renderer serves all benchmarks here, so the page left by one is still there when the next
  // starts. A benchmark that depends on a certain page has to render it first.
  static PageRenderer r;
  // A static initialiser runs once, so the template file is read on the first call only.
  // LEXORA_SOURCE_DIR must be a string literal, since it is joined to the path at compile time.
  static bool loaded = r.loadTemplate(platform::text::toUtf16(LEXORA_SOURCE_DIR "/data/template.htm"));
  (void)loaded;
  return r;
}

void BM_RenderSearchReply_Large(benchmark::State& state) {
  const std::string xml = largeReply(50, 50, 20);
  for (auto _ : state) benchmark::DoNotOptimize(renderer().renderSearchReply(xml.c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
  // Read after the loop, so it measures the page of the last render without adding to the time.
  state.counters["page_bytes"] = static_cast<double>(std::string(renderer().pageHtml()).size());
}
BENCHMARK(BM_RenderSearchReply_Large);

// Reply size grows with the argument; time per byte should stay flat.
void BM_RenderSearchReply_Scaling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string xml = largeReply(n, n, n);
  for (auto _ : state) benchmark::DoNotOptimize(renderer().renderSearchReply(xml.c_str()));
  // The complexity fit uses the reply's bytes rather than `n`, because the fixed head would
  // distort a fit over item counts at the small end.
  state.SetComplexityN(static_cast<int64_t>(xml.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
// Runs n = 16, 64, 256, 1024, 4096 and 16384. Complexity() without an argument lets the library
// choose the curve that fits best, so a change from linear shows in the report.
BENCHMARK(BM_RenderSearchReply_Scaling)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

void BM_RenderMoreSentences(benchmark::State& state) {
  const std::string first = largeReply(50, 50, 20);
  const std::string more = largeReply(0, 0, 20);
  // Rendered once before the clock starts, so the further sentences follow a search page. The loop
  // does not render it again: each round works on the state the previous one left.
  renderer().renderSearchReply(first.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(renderer().renderMoreSentences(more.c_str()));
}
BENCHMARK(BM_RenderMoreSentences);

void BM_RenderLocalEntry(benchmark::State& state) {
  // Lines are separated by <br/>: the phonetic in brackets, the meanings, then a lone "*" ahead of
  // the word forms. Entries are UTF-16, unlike the UTF-8 replies above.
  const std::u16string entry = u"[rʌn]<br/>v. 跑；奔跑；运转<br/>n. 跑步；旅程<br/>*<br/>runs<br/>ran";
  for (auto _ : state) benchmark::DoNotOptimize(renderer().renderLocalEntry(entry.c_str(), u"run"));
}
BENCHMARK(BM_RenderLocalEntry);

void BM_RenderLocalEntry_Chinese(benchmark::State& state) {
  // A Chinese headword with English meanings, and no "*" part, so this entry has a different shape
  // from the one above.
  const std::u16string entry = u"[pǎo]<br/>run<br/>escape<br/>to run away; to escape; to run about";
  for (auto _ : state) benchmark::DoNotOptimize(renderer().renderLocalEntry(entry.c_str(), u"跑"));
}
BENCHMARK(BM_RenderLocalEntry_Chinese);

void BM_ReplacePhoneticSpan(benchmark::State& state) {
  // The temporary reply lives until the end of this statement, long enough for the pointer passed
  // to the call.
  renderer().renderSearchReply(largeReply(50, 50, 20).c_str());
  const std::string page = renderer().pageHtml();
  for (auto _ : state) {
    // The replacement edits the string in place, so each round needs an untouched copy; otherwise
    // later rounds would search a page already changed. The time therefore includes copying the
    // page.
    std::string copy = page;
    lexora::replacePhoneticSpan(copy);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_ReplacePhoneticSpan);

}  // namespace

BENCHMARK_MAIN();
