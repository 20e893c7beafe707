// The whole client path against the repository's reference server, started
// on a free loopback port in each of its answer framings: request built from
// its template, carried by the worker, decoded by the handler.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "WorkerHarness.h"
#include "net/NetworkWorker.h"
#include "net/RequestTemplates.h"

namespace lexora {
namespace {

using namespace lexora::testing;

// The reference server as a child process (no shell), stopped with SIGTERM.
class ServerProcess {
public:
  explicit ServerProcess(const std::string& mode) {
    char pattern[] = "/tmp/lexora-net-state-XXXXXX";
    state_ = ::mkdtemp(pattern);
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string program = std::string(LEXORA_SOURCE_DIR) + "/server/lexora-server";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execlp("python3", "python3", program.c_str(), "--host", "127.0.0.1", "--port", "0", "--state",
               state_.c_str(), "--answer-mode", mode.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    output_ = ::fdopen(out[0], "r");
    char line[256] = {};
    unsigned port = 0;
    if (output_ && std::fgets(line, sizeof line, output_) && std::sscanf(line, "listening on 127.0.0.1:%u", &port) == 1) {
      port_ = static_cast<std::uint16_t>(port);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (output_) std::fclose(output_);
    std::error_code ignored;
    std::filesystem::remove_all(state_, ignored);
  }
  std::uint16_t port() const { return port_; }

private:
  std::string state_;
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  std::uint16_t port_ = 0;
};

TEST(ReferenceServer, SearchAnswerInEveryFraming) {
  RequestIdentity identity;
  identity.imei = u"352099001761481";
  const std::u16string request = *buildSearchRequest(u"a", identity);
  for (const char* mode : {"length", "chunked", "close", "gzip", "interstitial"}) {
    ServerProcess server(mode);
    ASSERT_NE(server.port(), 0) << mode << ": the reference server did not start";
    platform::device::setProfile(profileFor(server.port()), true);
    MessageRecorder recorder;
    NetworkWorker worker(testOptions(recorder));
    ASSERT_EQ(worker.start(), 1);
    RecordingHandler handler;
    worker.queueRequest(request, &handler, SLOT_DICTIONARY);
    const std::string outcome = handler.waitOutcome();
    EXPECT_TRUE(outcome == "complete" || (outcome == "closed" && std::string(mode) == "close")) << mode << outcome;
    const std::string body = handler.receivedBody();
    EXPECT_NE(body.find("<lexordict"), std::string::npos) << mode << ": " << body.substr(0, 200);
    EXPECT_NE(body.find("</lexordict>"), std::string::npos) << mode;
    if (std::string(mode) == "gzip") {
      EXPECT_TRUE(handler.gzipped());
    }
  }
}

}  // namespace
}  // namespace lexora
