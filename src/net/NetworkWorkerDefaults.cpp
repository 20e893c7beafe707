// The program's own wiring of the worker: messages go through the window
// system's postMessage. Kept apart from NetworkWorker.cpp so that tests,
// which pass their own options, link without a window system.
#include "net/NetworkWorker.h"

namespace lexora {

NetworkWorker::Options NetworkWorker::defaultOptions() {
  Options options;
  options.notify = [](platform::Hwnd window, std::uint32_t msg, platform::WParam wParam, platform::LParam lParam) {
    return platform::postMessage(window, msg, wParam, lParam);
  };
  return options;
}

NetworkWorker::NetworkWorker() : NetworkWorker(defaultOptions()) {}

}  // namespace lexora
