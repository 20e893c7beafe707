// Fuzz target: any bytes as "config", "stat" or "wbconf". Each record takes
// at most its own size, and encoding gives back exactly the bytes it took.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/ConfigRecord.h"
#include "files/UsageStats.h"
#include "files/WordbookSettings.h"

namespace {

template <class Record>
void check(const std::uint8_t* data, std::size_t size) {
  Record r;
  r.decode(data, size);
  auto image = r.encode();
  std::size_t used = size < image.size() ? size : image.size();
  if (used > 0 && std::memcmp(image.data(), data, used) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check<lexora::ConfigRecord>(data, size);
  check<lexora::UsageStats>(data, size);
  check<lexora::WordbookSettings>(data, size);
  // Counting never wraps: the launch counter grows by one unless it is at
  // the largest value, and the traffic total ends at the largest value.
  if (size >= 44) {
    lexora::UsageStats s;
    s.decode(data, size);
    std::int32_t loaded = s.snapshot().appLaunch;
    s.increment(lexora::StatCounter::AppLaunch);
    s.addTraffic(0xFFFFFFFFu);
    auto v = s.snapshot();
    if (v.appLaunch != (loaded == INT32_MAX ? loaded : loaded + 1)) std::abort();
    if (v.trafficTotal != 0xFFFFFFFFu) std::abort();
  }
  return 0;
}
