/*
 * Records what the network worker does so that a test can wait for it and compare. Posted messages
 * and request outcomes are stored under a mutex and announced through a condition variable, and
 * the waits give up after kPatience. The profile sends the server names to a loopback port, and
 * the options route the worker's notifications to the recorder, which must outlive the worker.
 */
#include "WorkerHarness.h"

#include <atomic>

namespace lexora::testing {

// The status codes as they changed; the caller holds mutex_.
std::vector<int> MessageRecorder::statusesLocked() const {
  std::vector<int> out;
  for (const Message& m : messages_) {
    if (m.msg != UM_NET_STATUS) continue;
    // Codes 1, 1, 2, 1 fold to 1, 2, 1.
    if (out.empty() || out.back() != static_cast<int>(m.wParam)) out.push_back(static_cast<int>(m.wParam));
  }
  return out;
}

std::vector<int> MessageRecorder::statuses() const {
  std::lock_guard lock(mutex_);
  return statusesLocked();
}

int MessageRecorder::count(std::uint32_t msg) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Message& m : messages_) n += m.msg == msg;
  return n;
}

// Looked at under the lock the worker's posts take, so a status that
// arrives between a look and the wait still wakes the wait.
bool MessageRecorder::waitForStatus(int code, std::size_t after) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, std::chrono::steady_clock::now() + kPatience, [&] {
    // With after = 2 a third entry is needed, so a status seen earlier is not taken for the new
    // one.
    const std::vector<int> s = statusesLocked();
    return s.size() > after && s.back() == code;
  });
}

void RecordingHandler::reset() {
  ResponseHandler::reset();
  std::lock_guard lock(mutex_);
  ++resets_;
  body_.clear();
}

void RecordingHandler::onComplete() {
  ResponseHandler::onComplete();
  // Runs before the lock is taken, so the hook may call receivedBody() or resets() without a
  // deadlock.
  if (duringComplete) duringComplete();
  {
    std::lock_guard lock(mutex_);
    body_.assign(body() ? body() : "", body() ? static_cast<std::size_t>(bodyLength()) : 0);
  }
  // The base onClosed completes through this override when headers had come; closing_ keeps that
  // from adding a second outcome beside "closed".
  if (!closing_) finish("complete");
}

void RecordingHandler::onClosed() {
  closing_ = true;
  ResponseHandler::onClosed();
  closing_ = false;
  finish("closed");
}

void RecordingHandler::onError() { finish("error"); }

void RecordingHandler::finish(const std::string& outcome) {
  std::lock_guard lock(mutex_);
  outcomes_.push_back(outcome);
  ended_.notify_all();
}

std::string RecordingHandler::waitOutcome() {
  std::unique_lock lock(mutex_);
  if (!ended_.wait_for(lock, kPatience, [&] { return !outcomes_.empty(); })) return {};
  std::string outcome = outcomes_.front();
  outcomes_.erase(outcomes_.begin());
  return outcome;
}

std::string RecordingHandler::receivedBody() const {
  std::lock_guard lock(mutex_);
  return body_;
}

int RecordingHandler::resets() const {
  std::lock_guard lock(mutex_);
  return resets_;
}

platform::device::Profile profileFor(std::uint16_t port, const std::string& extraLines) {
  const std::string target = "=127.0.0.1:" + std::to_string(port) + "\n";
  std::string ini = "[hosts]\n";
  for (const char* name : {"dict.lexora.test", "fanyi.lexora.test", "portal.lexora.test", "account.lexora.test"}) {
    ini += name + target;
  }
  // These lines follow the hosts entries, so a bare name=address pair extends that section.
  ini += extraLines;
  std::vector<std::string> complaints;
  return platform::device::parseProfile(ini, complaints);
}

NetworkWorker::Options testOptions(MessageRecorder& recorder, std::atomic<long long>* traffic) {
  NetworkWorker::Options o;
  o.idlePoll = std::chrono::milliseconds(20);
  o.receiveTimeout = std::chrono::seconds(10);
  o.sendTimeout = std::chrono::seconds(10);
  o.connectTimeout = std::chrono::seconds(10);
  o.stopWait = std::chrono::seconds(10);
  o.notify = recorder.notify();
  // The pointer is captured, so the counter must live as long as the worker.
  if (traffic) o.traffic = [traffic](long long bytes) { *traffic += bytes; };
  return o;
}

}  // namespace lexora::testing
