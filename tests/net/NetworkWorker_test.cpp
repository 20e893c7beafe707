// The worker against a scripted server on loopback: status codes, the
// answer forms as they come off a real socket, operator pages, time-outs,
// refused and partial sends, the one-slot queue, and stopping.
#include <gtest/gtest.h>

#include <chrono>

#include <dirent.h>

#include <atomic>
#include <string>
#include <vector>

#include "GzipFixture.h"
#include "WorkerHarness.h"
#include "files/UsageStats.h"
#include "net/NetworkWorker.h"
#include "platform/connmgr.h"
#include "platform/text.h"
#include "support/ScriptedServer.h"

namespace lexora {
namespace {

using namespace lexora::testing;
using platform::text::toUtf8;

// Drives a NetworkWorker over real loopback sockets and checks it from three sides: what the
// handler received, which status codes were posted, and what the server saw on the wire. A test
// usually scripts the server first, then starts the worker, queues a request and waits for the
// handler's outcome. Status codes arrive separately from that outcome, so tests that check them
// wait for the closing code first. The fixture owns the server and the worker, while handlers live
// in the tests and must outlast the request they were queued with.
const char16_t kRequest[] = u"GET http://dict.lexora.test:80/search?q=x HTTP/1.1\r\nHost: dict.lexora.test\r\n\r\n";
const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
// A WML page with an onenterforward event, which the worker must take for an operator's page and
// not pass on as the answer.
const std::string kOperatorPage =
    "HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\n<wml><card><onevent type=\"onenterforward\"></onevent></card>";

// Shared state of the tests. The recorder and the traffic counter are declared before the worker
// that reports to them, so they are destroyed after it.
class Worker : public ::testing::Test {
protected:
  // The server has to exist before the profile is set, because its port is known only then. The
  // scripts are used in order, one per connection, and the last one also answers requests beyond
  // the list.
  void serve(std::vector<Script> scripts) {
    server_ = std::make_unique<ScriptedServer>(std::move(scripts));
    platform::device::setProfile(profileFor(server_->port()), true);
  }
  // Both windows are set before start, so that the first messages already have a destination. The
  // reference returned is valid only until worker_ is reset or replaced.
  NetworkWorker& startWorker(NetworkWorker::Options options) {
    worker_ = std::make_unique<NetworkWorker>(std::move(options));
    worker_->setStatusWindow(kStatusWindow);
    worker_->setFirstConnectWindow(kPageWindow);
    EXPECT_EQ(worker_->start(), 1);
    return *worker_;
  }
  // This form also counts traffic into traffic_; tests that pass their own testOptions(recorder_)
  // leave that counter at zero.
  NetworkWorker& startWorker() { return startWorker(testOptions(recorder_, &traffic_)); }
  // The worker goes first, so that its thread is stopped while the server it may be talking to
  // still exists.
  void TearDown() override {
    worker_.reset();
    server_.reset();
  }

  MessageRecorder recorder_;
  std::atomic<long long> traffic_{0};
  std::unique_ptr<ScriptedServer> server_;
  std::unique_ptr<NetworkWorker> worker_;
};

// The codes 1, 0, 1 at the front and the first-connect message belong to the first request only; a
// later one starts directly at 2.
TEST_F(Worker, StatusCodesFirstConnectAndTrafficForAFirstAndALaterRequest) {
  serve({{readRequest(), send(kAnswer)}});
  NetworkWorker& worker = startWorker();
  RecordingHandler handler;
  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
  EXPECT_EQ(handler.waitOutcome(), "complete");
  EXPECT_EQ(handler.receivedBody(), "hello");
  ASSERT_TRUE(recorder_.waitForStatus(NET_DONE));
  EXPECT_EQ(recorder_.statuses(), (std::vector<int>{1, 0, 1, 2, 3, 4, 6}));
  EXPECT_EQ(handler.resets(), 2);  // once before establishing, once after

  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
  EXPECT_EQ(handler.waitOutcome(), "complete");
  // The 7 skips the codes of the first request, whose own NET_DONE would otherwise end this wait
  // at once.
  ASSERT_TRUE(recorder_.waitForStatus(NET_DONE, 7));
  EXPECT_EQ(recorder_.statuses(), (std::vector<int>{1, 0, 1, 2, 3, 4, 6, 2, 3, 4, 6}));
  EXPECT_EQ(recorder_.count(UM_FIRST_CONNECT), 1);

  const std::string wire = toUtf8(kRequest);
  EXPECT_EQ(server_->requests(), (std::vector<std::string>{wire, wire}));
  // Each request counts its own bytes, a fixed 20 and the whole answer with its header: 78 + 20 +
  // 43 = 141, so 282 for the two.
  EXPECT_EQ(traffic_.load(), 2 * (static_cast<long long>(wire.size()) + 20 + static_cast<long long>(kAnswer.size())));
}

// One answer form: what the server does, how the handler must be told it ended, and the decoded
// body it must hold.
struct AnswerCase {
  const char* name;
  Script script;
  const char* outcome;
  std::string body;
};

// Content-Length is that of the compressed member, not of the text inside it.
std::string gzipAnswer() {
  const std::string member = gzipOf("<lexordict>zipped</lexordict>");
  return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(member.size()) +
         "\r\n\r\n" + member;
}

// The worker has to find the end of the answer by length, by last chunk, by close or by the
// closing tag. Only the close-delimited form ends as "closed"; the others end as "complete".
TEST_F(Worker, AnswerFormsOffARealSocket) {
  // Two chunks of 4 and 5 bytes join to "Wikipedia"; the ";ext=1" after the first size must be
  // ignored.
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;ext=1\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n";
  const std::vector<AnswerCase> cases = {
      {"length, a byte per segment", {readRequest(), sendBytewise(kAnswer)}, "complete", "hello"},
      {"chunked with extensions, a byte per segment", {readRequest(), sendBytewise(chunked)}, "complete", "Wikipedia"},
      {"close-delimited", {readRequest(), send("HTTP/1.1 200 OK\r\n\r\nuntil close")}, "closed", "until close"},
      {"end tag on a connection kept open", {readRequest(), send("HTTP/1.1 200 OK\r\n\r\n<lexordict/>"),
                                             pause(50), send("</lexordict>"), drain()},
       "complete", "<lexordict/></lexordict>"},
      {"gzip", {readRequest(), send(gzipAnswer()), drain()}, "complete", "<lexordict>zipped</lexordict>"},
  };
  std::vector<Script> scripts;
  // The scripts are listed in the order of the cases, so each request meets the script of its own
  // case.
  for (const AnswerCase& c : cases) scripts.push_back(c.script);
  serve(scripts);
  NetworkWorker& worker = startWorker();
  // One handler serves all the cases, so a body left over from the case before would show up in
  // the next comparison.
  RecordingHandler handler;
  for (const AnswerCase& c : cases) {
    worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
    EXPECT_EQ(handler.waitOutcome(), c.outcome) << c.name;
    EXPECT_EQ(handler.receivedBody(), c.body) << c.name;
  }
}

// The handler must see only "hello": both operator pages are swallowed and the same request is
// sent again each time.
TEST_F(Worker, OperatorPageIsAnsweredByResendingOnTheSameSocket) {
  serve({{readRequest(), send(kOperatorPage), readRequest(), send(kOperatorPage), readRequest(), send(kAnswer)}});
  NetworkWorker& worker = startWorker();
  RecordingHandler handler;
  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
  EXPECT_EQ(handler.waitOutcome(), "complete");
  EXPECT_EQ(handler.receivedBody(), "hello");
  // A single entry of 3 means one connection that carried the first request and two resends.
  EXPECT_EQ(server_->requestsPerConnection(), std::vector<int>{3});
  EXPECT_EQ(server_->requests()[2], toUtf8(kRequest));
}

TEST_F(Worker, EndlessOperatorPagesFailTheRequestAfterFiveResends) {
  Script script;
  // Eight rounds are more than the worker uses, so it is the worker's limit that ends the exchange
  // and not the end of the script.
  for (int i = 0; i < 8; ++i) {
    script.push_back(readRequest());
    script.push_back(send(kOperatorPage));
  }
  serve({script});
  NetworkWorker& worker = startWorker();
  RecordingHandler handler;
  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
  EXPECT_EQ(handler.waitOutcome(), "error");
  ASSERT_TRUE(recorder_.waitForStatus(NET_FAILED));
  // Six requests are the first one plus five resends.
  EXPECT_EQ(server_->requestsPerConnection(), std::vector<int>{6});
}

// Each case must end in onError, whether by time-out, by a refused length or by an early close. A
// script without drain() or pause() at its end closes the connection after its last step.
TEST_F(Worker, FailuresEndInOnErrorWithStatusFiveThenSeven) {
  struct FailureCase {
    const char* name;
    Script script;
    std::u16string request;
  };
  // 32 << 20 adds 33,554,432 characters, far more than the socket buffers take. The server only
  // pauses and does not read, so the send stalls until its time-out.
  const std::u16string huge = kRequest + std::u16string(32 << 20, u'x');
  const std::vector<FailureCase> cases = {
      {"silence", {readRequest(), drain()}, kRequest},
      {"answer past the body bound", {readRequest(), send("HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n"), drain()},
       kRequest},
      {"partial send", {pause(5000)}, huge},
      // Answers that the server's close leaves incomplete are failures too:
      // nobody waits for the rest.
      {"closed without a byte", {readRequest()}, kRequest},
      {"closed inside the header", {readRequest(), send("HTTP/1.1 200 OK\r\nContent-")}, kRequest},
      {"closed before the length was reached", {readRequest(), send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf")},
       kRequest},
      {"closed inside a chunk",
       {readRequest(), send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nWiki")}, kRequest},
  };
  std::vector<Script> scripts;
  for (const FailureCase& c : cases) scripts.push_back(c.script);
  serve(scripts);
  NetworkWorker::Options options = testOptions(recorder_);
  // Short limits keep the silent and the stalled case quick.
  options.receiveTimeout = std::chrono::milliseconds(200);
  options.sendTimeout = std::chrono::milliseconds(200);
  NetworkWorker& worker = startWorker(std::move(options));
  RecordingHandler handler;
  for (const FailureCase& c : cases) {
    // Codes from earlier cases stay in the recorder, so the wait below starts after them;
    // otherwise an old NET_FAILED would satisfy it.
    const std::size_t before = recorder_.statuses().size();
    worker.queueRequest(c.request, &handler, SLOT_DICTIONARY);
    EXPECT_EQ(handler.waitOutcome(), "error") << c.name;
    ASSERT_TRUE(recorder_.waitForStatus(NET_FAILED, before)) << c.name;
    const std::vector<int> s = recorder_.statuses();
    // NET_FAILED is the last code, so the one before it must be NET_ERROR.
    EXPECT_EQ(s[s.size() - 2], NET_ERROR) << c.name;
  }
}

// A cancel ends the request being carried at once, as a failure, however
// long the server would keep it waiting; the next request is carried as
// usual (the cancel does not outlive the request it was for).
TEST_F(Worker, CancelEndsTheRequestInFlightAndTheNextOneIsCarried) {
  // The first connection never answers, so only the cancel can end that request early. The second
  // script serves the requests that follow.
  serve({{readRequest(), drain()}, {readRequest(), send(kAnswer)}});
  NetworkWorker& worker = startWorker();
  RecordingHandler handler;
  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
  // The cancel must come while the request is being carried, because a cancel with nothing running
  // has no effect.
  ASSERT_TRUE(recorder_.waitForStatus(NET_RECEIVE));
  const auto before = std::chrono::steady_clock::now();
  worker.cancelCurrent();
  EXPECT_EQ(handler.waitOutcome(), "error");
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  ASSERT_TRUE(recorder_.waitForStatus(NET_FAILED));
  RecordingHandler next;
  worker.queueRequest(kRequest, &next, SLOT_DICTIONARY);
  EXPECT_EQ(next.waitOutcome(), "complete");
  EXPECT_EQ(next.receivedBody(), "hello");
  // A cancel while nothing runs is for nothing.
  worker.cancelCurrent();
  // This request completes only if the idle cancel was not kept for it.
  RecordingHandler third;
  worker.queueRequest(kRequest, &third, SLOT_DICTIONARY);
  EXPECT_EQ(third.waitOutcome(), "complete");
}

// No server is started, and the profile points at a port where nobody listens.
TEST_F(Worker, RefusedConnectionFails) {
  platform::device::setProfile(profileFor(unusedPort()), true);
  NetworkWorker& worker = startWorker();
  RecordingHandler handler;
  worker.queueRequest(kRequest, &handler, SLOT_ACCOUNT);
  EXPECT_EQ(handler.waitOutcome(), "error");
  ASSERT_TRUE(recorder_.waitForStatus(NET_FAILED));
  // The codes go from 2 straight to 5 and 7: nothing is sent or received, and without a connection
  // there is no first-connect message either.
  EXPECT_EQ(recorder_.statuses(), (std::vector<int>{1, 0, 1, 2, 5, 7}));
  EXPECT_EQ(recorder_.count(UM_FIRST_CONNECT), 0);
}

// The queue holds one waiting request. The older waiting one is dropped without a callback, which
// is why the test never waits for second's outcome.
TEST_F(Worker, ANewerWaitingRequestReplacesTheOlderOne) {
  serve({{readRequest(), pause(300), send(kAnswer)}, {readRequest(), send(kAnswer)}});
  NetworkWorker& worker = startWorker();
  RecordingHandler running, second, third;
  worker.queueRequest(u"GET /running HTTP/1.1\r\n\r\n", &running, SLOT_DICTIONARY);
  // The first request must have left the queue before the others come, or the second would replace
  // it. The 300 ms pause then keeps it running while both are queued.
  ASSERT_TRUE(recorder_.waitForStatus(NET_RECEIVE));
  worker.queueRequest(u"GET /second HTTP/1.1\r\n\r\n", &second, SLOT_DICTIONARY);
  worker.queueRequest(u"GET /third HTTP/1.1\r\n\r\n", &third, SLOT_DICTIONARY);
  EXPECT_EQ(running.waitOutcome(), "complete");
  EXPECT_EQ(third.waitOutcome(), "complete");
  // No reset means that the dropped request was never begun.
  EXPECT_EQ(second.resets(), 0);
  EXPECT_EQ(server_->requests(),
            (std::vector<std::string>{"GET /running HTTP/1.1\r\n\r\n", "GET /third HTTP/1.1\r\n\r\n"}));
}

// The callback runs on the worker thread, so queueRequest must work from inside it without a
// deadlock. The follow-up may use another slot than the request it follows.
TEST_F(Worker, AHandlerQueuesItsFollowUpFromTheWorkerThread) {
  serve({{readRequest(), send(kAnswer)}});
  NetworkWorker& worker = startWorker();
  RecordingHandler first, followUp;
  first.duringComplete = [&] { worker.queueRequest(u"GET /next HTTP/1.1\r\n\r\n", &followUp, SLOT_TRANSLATION); };
  worker.queueRequest(kRequest, &first, SLOT_PORTAL);
  EXPECT_EQ(first.waitOutcome(), "complete");
  EXPECT_EQ(followUp.waitOutcome(), "complete");
  EXPECT_EQ(server_->requests().back(), "GET /next HTTP/1.1\r\n\r\n");
}

// With a receive time-out of two minutes, the stop has to wake the waiting thread itself.
TEST_F(Worker, StopInterruptsTheLongReceiveWaitAndSkipsTheHandler) {
  serve({{readRequest(), drain()}});
  NetworkWorker::Options options = testOptions(recorder_);
  options.receiveTimeout = std::chrono::milliseconds(120000);
  options.stopWait = std::chrono::milliseconds(120000);  // a stuck thread would hang the test, not pass it
  NetworkWorker& worker = startWorker(std::move(options));
  RecordingHandler handler;
  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
  // Makes sure that the thread has reached the receive wait before it is stopped.
  ASSERT_TRUE(recorder_.waitForStatus(NET_RECEIVE));
  worker.stop();
  EXPECT_FALSE(worker.initialised());
  // Stopping must also give back the connection held from the connection manager.
  EXPECT_EQ(platform::connmgr::heldConnections(), 0);
}

// The handler blocks on a mutex held by the test, so the thread outlasts the 50 ms that stop
// waits. The thread must then finish without using the destroyed worker.
TEST_F(Worker, AThreadLeftBehindAfterStopNeverTouchesTheWorker) {
  serve({{readRequest(), send(kAnswer)}});
  NetworkWorker::Options options = testOptions(recorder_);
  options.stopWait = std::chrono::milliseconds(50);
  std::mutex gate;
  // Locked before the worker starts, so the callback cannot slip through the gate.
  std::unique_lock hold(gate);
  std::atomic<bool> inside{false};
  RecordingHandler handler;
  handler.duringComplete = [&] {
    inside = true;
    std::lock_guard wait(gate);
  };
  NetworkWorker& worker = startWorker(std::move(options));
  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
  while (!inside) std::this_thread::yield();
  worker_.reset();  // stop gives up after 50 ms; the worker object is gone
  hold.unlock();    // the thread finishes its pass and ends on its own
  EXPECT_EQ(handler.waitOutcome(), "complete");
  // The thread is no longer joined by anyone, so the test polls for up to 10 seconds (2000 times 5
  // ms) until the connection is given back. This also keeps the gate and the handler alive while
  // the thread may use them.
  for (int i = 0; i < 2000 && platform::connmgr::heldConnections() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(platform::connmgr::heldConnections(), 0);
}

// The count includes "." and "..", and for the descriptor folder also the one opened to read it.
// That surplus is the same at each call, so the results serve for comparison only. A folder that
// cannot be opened gives 0.
int entriesIn(const char* folder) {
  int n = 0;
  if (DIR* d = ::opendir(folder)) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

// A leak of one descriptor or thread per start would leave a thousand
// behind. The counts are taken after a first start and request, so that
// what the process makes once is already there, and may only fall: under a
// loaded machine two descriptors were seen still open at the first
// count and closed by the second.
TEST_F(Worker, StartedAndStoppedAThousandTimesLeavesNothingBehind) {
  serve({{readRequest(), send(kAnswer)}});
  {
    // A local worker in its own block, so that it is stopped and destroyed before the first counts
    // are taken.
    NetworkWorker worker(testOptions(recorder_));
    ASSERT_EQ(worker.start(), 1);
    RecordingHandler handler;
    worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
    ASSERT_EQ(handler.waitOutcome(), "complete");
  }
  const int fds = entriesIn("/proc/self/fd");
  const int threads = entriesIn("/proc/self/task");
  for (int i = 0; i < 1000; ++i) {
    NetworkWorker worker(testOptions(recorder_));
    ASSERT_EQ(worker.start(), 1);
    // Requests are carried at 0, 100 and so on up to 900, ten in all; the other rounds stop a
    // worker that has carried nothing.
    if (i % 100 == 0) {
      RecordingHandler handler;
      worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
      ASSERT_EQ(handler.waitOutcome(), "complete");
    }
  }
  EXPECT_LE(entriesIn("/proc/self/fd"), fds);
  EXPECT_LE(entriesIn("/proc/self/task"), threads);
  EXPECT_EQ(platform::connmgr::heldConnections(), 0);
}

// Only the notify option is replaced, so the traffic runs through the default counter into the
// program's statistics.
TEST_F(Worker, DefaultOptionsCountTrafficInTheUsageStatistics) {
  serve({{readRequest(), send(kAnswer)}});
  NetworkWorker::Options options = NetworkWorker::defaultOptions();
  EXPECT_EQ(options.receiveTimeout, std::chrono::seconds(120));
  EXPECT_EQ(options.stopWait, std::chrono::seconds(5));
  options.notify = recorder_.notify();  // no window system in this test
  // The statistics belong to the process, so traffic from earlier tests has to be cleared first.
  programStats().clear();
  NetworkWorker& worker = startWorker(std::move(options));
  RecordingHandler handler;
  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);
  ASSERT_EQ(handler.waitOutcome(), "complete");
  // The same sum as for the injected counter: 78 + 20 + 43 = 141 bytes. After the clear, the total
  // and the month must agree.
  const auto expected = static_cast<std::uint32_t>(toUtf8(kRequest).size() + 20 + kAnswer.size());
  EXPECT_EQ(programStats().snapshot().trafficTotal, expected);
  EXPECT_EQ(programStats().snapshot().trafficThisMonth, expected);
}

// The ready flag is shared by the process, so it is set back at the end for the tests that follow.
// Queueing after a failed start must do no harm: no thread runs, so the handler is never called.
TEST_F(Worker, NoStartWhenTheConnectionManagerIsNotReady) {
  platform::connmgr::setReady(false);
  NetworkWorker worker(testOptions(recorder_));
  EXPECT_EQ(worker.start(), 0);
  RecordingHandler handler;
  worker.queueRequest(kRequest, &handler, SLOT_DICTIONARY);  // kept, never carried
  platform::connmgr::setReady(true);
}

}  // namespace
}  // namespace lexora
