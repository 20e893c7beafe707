// The online search round trip: the page queues the search of "apple", the
// worker carries it to the reference server on loopback, the handler
// renders the answer, and the result view receives the page. The worker
// keeps the program's 300 ms idle poll (it wakes at once for a queued
// request), and the window thread sleeps on the loop's wake descriptor
// until the page is posted to it. Most of the time is the Python server's;
// the client's own share is the CPU column.
//
// The peer, measured in the same run against the same server: Python's
// http.client sending the very same request bytes on a fresh connection
// each time and reading the whole answer. The counters give both medians
// and their ratio.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "dictionary/DictionaryRequests.h"
#include "handlers/ServerUnderTest.h"
#include "net/ProgramIdentity.h"
#include "platform/device.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

using namespace lexora;

int gPages = 0;

platform::LResult viewProc(platform::Hwnd w, std::uint32_t msg, platform::WParam wParam, platform::LParam lParam) {
  if (msg == UM_PAGE_READY) {
    ++gPages;  // the page goes with the message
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

// The peer: `count` round trips of the request in `requestFile` with
// http.client, after five to warm up; prints the median, min and max in ms.
constexpr const char* kPythonPeer = R"(
import http.client, statistics, sys, time
port, count, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
head = open(path, 'rb').read().decode('utf-8').split('\r\n\r\n')[0].split('\r\n')
method, url, _ = head[0].split(' ')
headers = [line.split(': ', 1) for line in head[1:]]
times = []
for i in range(count + 5):
    start = time.perf_counter()
    c = http.client.HTTPConnection('127.0.0.1', port)
    c.putrequest(method, url, skip_host=True, skip_accept_encoding=True)
    for name, value in headers:
        c.putheader(name, value)
    c.endheaders()
    body = c.getresponse().read()
    c.close()
    if i >= 5:
        times.append((time.perf_counter() - start) * 1000)
print(statistics.median(times), min(times), max(times))
)";

// Runs the peer; false when python3 failed.
bool pythonRoundTrips(std::uint16_t port, int count, const std::string& request, double& median) {
  char folder[] = "/tmp/lexora-roundtrip-XXXXXX";
  if (!::mkdtemp(folder)) return false;
  std::string script = std::string(folder) + "/peer.py", requestFile = std::string(folder) + "/request.txt";
  std::ofstream(script) << kPythonPeer;
  std::ofstream(requestFile, std::ios::binary) << request;
  std::string command = "python3 " + script + " " + std::to_string(port) + " " + std::to_string(count) + " " + requestFile;
  std::FILE* p = ::popen(command.c_str(), "r");
  double low = 0, high = 0;
  bool ok = p && std::fscanf(p, "%lf %lf %lf", &median, &low, &high) == 3;
  if (p) ok = ::pclose(p) == 0 && ok;
  std::remove(script.c_str());
  std::remove(requestFile.c_str());
  ::rmdir(folder);
  return ok;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Sleeps on the wake descriptor and pumps the window queue until the next
// page has arrived (a post to the window thread wakes the poll at once).
bool waitForPage(int pagesBefore) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (gPages == pagesBefore) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd wake{platform::wakeFd(), POLLIN, 0};
    ::poll(&wake, 1, 100);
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

  std::vector<double> millis;
  for (auto _ : state) {
    const int before = gPages;
    auto t0 = std::chrono::steady_clock::now();
    requests.searchOnline(u"apple");
    if (!waitForPage(before)) {
      state.SkipWithError("no page came back");
      break;
    }
    millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  worker.reset();
  platform::resetWindowSystem();

  auto request = buildSearchRequest(u"apple", programIdentity(config));
  double peer = 0;
  if (!request || !pythonRoundTrips(server.port(), std::max<int>(50, static_cast<int>(millis.size())),
                                    platform::text::toUtf8(*request), peer)) {
    state.SkipWithError("the Python peer did not run");
    return;
  }
  const double ours = median(millis);
  state.counters["median_ms"] = ours;
  state.counters["python_median_ms"] = peer;
  state.counters["ratio_to_python"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_OnlineSearchRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
