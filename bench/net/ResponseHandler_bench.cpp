// Decoding speed: onData over a 1 MiB chunked answer in 20,480-byte blocks
// (the worker's receive size), and onComplete on a 1 MiB gzip body with the
// byte-at-a-time inflater next to one inflate call over the whole buffer.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "net/NetworkWorker.h"
#include "net/ResponseHandler.h"

namespace {

// 1,048,576 bytes of plain text; the body length checks below compare against this number, so it
// has to be the size after decoding, not the size sent.
constexpr std::size_t kAnswerBytes = 1 << 20;

// Entry-like XML text: words from a fixed pseudo-random stream, so it packs
// the way dictionary answers do.
std::string sampleText(std::size_t size) {
  // The 15 entries match the `% 15` in the loop; change both together, or words are left out or
  // read past the end.
  static const char* kWords[] = {"<trans>", "</trans>", "word", "example", "sentence", "the", "of", "n.",
                                 "v.", "<phonetic>", "</phonetic>", "lexora", "meaning", "web", "phrase"};
  // The fixed seed gives the same text for the same size on every call, so BM_OnCompleteGzip and
  // BM_InflateWholeBuffer work on identical compressed bytes.
  std::mt19937 rng(20480);
  std::string out;
  while (out.size() < size) {
    out += kWords[rng() % 15];
    out += static_cast<char>('a' + rng() % 26);
    out += ' ';
  }
  // The last round can run past `size` by up to 12 characters ("</phonetic>" plus a letter and a
  // space), so the text is cut to the exact length.
  out.resize(size);
  return out;
}

std::string chunkedAnswer() {
  const std::string body = sampleText(kAnswerBytes);
  std::string answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  char line[32];
  // 1,048,576 bytes make 131 chunks of 8,000 (size line "1f40") and a last one of 576 ("240"). A
  // chunk takes 8,008 bytes with its framing, so chunk borders drift against the receive blocks
  // and the decoder has to resume in the middle of chunks.
  for (std::size_t at = 0; at < body.size(); at += 8000) {
    const std::size_t n = std::min<std::size_t>(8000, body.size() - at);
    std::snprintf(line, sizeof line, "%zx\r\n", n);
    answer += line + body.substr(at, n) + "\r\n";
  }
  // The zero-sized chunk and the empty line end a chunked body.
  return answer + "0\r\n\r\n";
}

std::string gzipOf(const std::string& plain) {
  z_stream s{};
  // Window bits 31 are 15 for a 32 KiB window plus 16 for a gzip header and trailer instead of
  // zlib ones.
  deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream. Its upper bound leaves room for the single Z_FINISH
  // call to write the whole member; the string is then cut to `total_out`.
  std::string out(deflateBound(&s, plain.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  s.avail_in = static_cast<uInt>(plain.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

void BM_OnDataChunked(benchmark::State& state) {
  const std::string answer = chunkedAnswer();
  const std::size_t block = lexora::NetworkWorker::kReceiveBufferBytes;
  lexora::ResponseHandler handler;
  for (auto _ : state) {
    handler.reset();
    for (std::size_t at = 0; at < answer.size(); at += block) {
      // The answer is 1,049,683 bytes with headers and framing: at 20,480 per block that is 51
      // full calls and a last one of 5,203 bytes.
      handler.onData(answer.data() + at, static_cast<int>(std::min(block, answer.size() - at)));
    }
    if (!handler.complete() || handler.bodyLength() != static_cast<int>(kAnswerBytes)) state.SkipWithError("bad decode");
  }
  // Counts the bytes as sent, chunk framing included, while the gzip benchmarks count plain bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_OnDataChunked)->Unit(benchmark::kMillisecond);

void BM_OnCompleteGzip(benchmark::State& state) {
  const std::string member = gzipOf(sampleText(kAnswerBytes));
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                             std::to_string(member.size()) + "\r\n\r\n" + member;
  lexora::ResponseHandler handler;
  for (auto _ : state) {
    // Refilling the handler is kept off the clock, so only onComplete is timed. It must be
    // refilled each round because onComplete leaves the inflated body in place of the compressed
    // one.
    state.PauseTiming();
    handler.reset();
    handler.onData(answer.data(), static_cast<int>(answer.size()));
    state.ResumeTiming();
    handler.onComplete();
    if (handler.bodyLength() != static_cast<int>(kAnswerBytes)) state.SkipWithError("bad inflate");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAnswerBytes));
  state.counters["compressed_bytes"] = static_cast<double>(member.size());
}
BENCHMARK(BM_OnCompleteGzip)->Unit(benchmark::kMillisecond);

// The same member in one inflate call: what the byte-at-a-time loop costs.
void BM_InflateWholeBuffer(benchmark::State& state) {
  const std::string member = gzipOf(sampleText(kAnswerBytes));
  std::vector<unsigned char> out(kAnswerBytes + 1);
  for (auto _ : state) {
    z_stream s{};
    // Window bits 47 are 15 plus 32, which lets zlib detect a gzip or zlib header. Setting up and
    // ending the stream belong to the timed work.
    inflateInit2(&s, 47);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    s.avail_in = static_cast<uInt>(member.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(kAnswerBytes);
    // Z_STREAM_END comes only when the whole member, trailer included, was read and its output
    // fitted into `avail_out`.
    if (inflate(&s, Z_FINISH) != Z_STREAM_END) state.SkipWithError("bad inflate");
    inflateEnd(&s);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAnswerBytes));
}
BENCHMARK(BM_InflateWholeBuffer)->Unit(benchmark::kMillisecond);

// The size of a typical search answer (a few KiB after inflating).
void BM_OnCompleteGzipSearchSized(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const std::string member = gzipOf(sampleText(size));
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                             std::to_string(member.size()) + "\r\n\r\n" + member;
  lexora::ResponseHandler handler;
  for (auto _ : state) {
    // No pause here: reset and onData are timed along with onComplete, so the figure covers a
    // whole answer. Pausing has a cost of its own that would weigh on such short rounds.
    handler.reset();
    handler.onData(answer.data(), static_cast<int>(answer.size()));
    handler.onComplete();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_OnCompleteGzipSearchSized)->Arg(8 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
