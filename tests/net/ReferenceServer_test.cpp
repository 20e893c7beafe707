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
#include "support/ReferenceServer.h"
#include "net/NetworkWorker.h"
#include "net/RequestTemplates.h"

namespace lexora {
namespace {

using namespace lexora::testing;

// The reference server as a child process (no shell), stopped with SIGTERM.

TEST(ReferenceServer, SearchAnswerInEveryFraming) {
  RequestIdentity identity;
  identity.imei = u"352099001761481";
  const std::u16string request = *buildSearchRequest(u"a", identity);
  for (const char* mode : {"length", "chunked", "close", "gzip", "interstitial"}) {
    test::ReferenceServer server({.answerMode = mode});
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
