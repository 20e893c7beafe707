// Feeds random answers to the decoder in random blocks, as the worker would:
// onData per block, the operator-page check and the complete flag after
// each, then onComplete (or onClosed). The first input byte seeds the block
// sizes; the rest is the answer. The handler is then reset and fed the same
// answer whole, as a reused handler is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/ResponseHandler.h"

namespace {

void drive(lexora::ResponseHandler& handler, const char* data, std::size_t size, std::uint32_t seed) {
  std::size_t at = 0;
  while (at < size) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t block = seed == 0 ? size : 1 + (seed >> 16) % 300;
    const std::size_t n = block < size - at ? block : size - at;
    if (handler.onData(data + at, static_cast<int>(n)) == lexora::ResponseHandler::DataResult::PastBound) return;
    at += n;
    if (handler.isOperatorInterstitial()) {
      handler.reset();
      continue;
    }
    if (handler.complete()) {
      handler.onComplete();
      break;
    }
  }
  if (!handler.complete()) handler.onClosed();
  if (handler.body() && handler.body()[handler.bodyLength()] != '\0') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char* answer = reinterpret_cast<const char*>(data + 1);
  lexora::ResponseHandler handler;
  drive(handler, answer, size - 1, data[0] | 1u);
  handler.reset();
  drive(handler, answer, size - 1, 0);
  return 0;
}
