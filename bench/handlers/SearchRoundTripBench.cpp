// The online search round trip: the page queues the search of "apple", the
// worker carries it to the reference server on loopback, the handler
// renders the answer, and the result view receives the page. The worker
// keeps the program's 300 ms idle poll (it wakes at once for a queued
// request). Most of the time is the Python server's; the client's own share
// is the CPU column.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>

#include <memory>

#include "handlers/ServerUnderTest.h"
#include "net/DictionaryRequests.h"
#include "platform/device.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

using namespace lexora;

int gPages = 0;

platform::LResult viewProc(platform::Hwnd w, std::uint32_t msg, platform::WParam wParam, platform::LParam lParam) {
  if (msg == SearchReplyHandler::kPageReadyMessage) {
    PageRenderer::releaseHandedOverPage(reinterpret_cast<char*>(wParam));
    ++gPages;
    return 0;
  }
  return platform::defWindowProc(w, msg, wParam, lParam);
}

platform::device::Profile profileFor(std::uint16_t port) {
  std::string ini = "[hosts]\n";
  for (const char* name : {"dict.lexora.test", "fanyi.lexora.test", "portal.lexora.test", "account.lexora.test"})
    ini += std::string(name) + "=127.0.0.1:" + std::to_string(port) + "\n";
  std::vector<std::string> complaints;
  return platform::device::parseProfile(ini, complaints);
}

// Pumps the window queue until the next page has arrived.
bool waitForPage(int pagesBefore) {
  for (int turns = 0; gPages == pagesBefore; ++turns) {
    if (turns > 3000) return false;
    pollfd wake{platform::wakeFd(), POLLIN, 0};
    ::poll(&wake, 1, 10);
    platform::pumpPending();
  }
  return true;
}

void BM_OnlineSearchRoundTrip(benchmark::State& state) {
  lexora::test::ServerUnderTest server;
  if (server.port() == 0) {
    state.SkipWithError("the reference server did not start");
    return;
  }
  platform::resetWindowSystem();
  platform::registerClass({"bench-view", viewProc});
  platform::CreateArgs args;
  args.className = "bench-view";
  args.rect = {0, 0, 100, 100};
  const platform::Hwnd view = platform::createWindow(args);
  platform::device::setProfile(profileFor(server.port()), true);

  PageRenderer renderer;
  renderer.loadTemplate(platform::text::toUtf16(LEXORA_SOURCE_DIR "/data/template.htm"));
  UsageStats stats;
  ConfigRecord config;
  DictionaryRequests requests(renderer, stats, config);
  NetworkWorker::Options options;
    options.notify = [](platform::Hwnd w, std::uint32_t m, platform::WParam wp, platform::LParam lp) {
    return platform::postMessage(w, m, wp, lp);
  };
  auto worker = std::make_unique<NetworkWorker>(options);
  worker->start();
  requests.setNetworkWorker(worker.get());
  requests.setResultView(view);

  for (auto _ : state) {
    const int before = gPages;
    requests.searchOnline(u"apple");
    if (!waitForPage(before)) {
      state.SkipWithError("no page came back");
      break;
    }
  }
  worker.reset();
  platform::resetWindowSystem();
}
BENCHMARK(BM_OnlineSearchRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
