// The program's own wiring of the worker: messages go through the window
// system's postMessage and traffic into the usage statistics. Kept apart from NetworkWorker.cpp so that tests,
// which pass their own options, link without a window system.
#include "net/NetworkWorker.h"

#include <algorithm>
#include <cstdint>

#include "files/UsageStats.h"

namespace lexora {

NetworkWorker::Options NetworkWorker::defaultOptions() {
  Options options;
  options.notify = [](platform::Hwnd window, std::uint32_t msg, platform::WParam wParam, platform::LParam lParam) {
    return platform::postMessage(window, msg, wParam, lParam);
  };
  options.traffic = [](long long bytes) {
    programStats().addTraffic(static_cast<std::uint32_t>(std::clamp<long long>(bytes, 0, UINT32_MAX)));
  };
  return options;
}

NetworkWorker::NetworkWorker() : NetworkWorker(defaultOptions()) {}

}  // namespace lexora
