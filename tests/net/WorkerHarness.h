// What the worker tests share: a recorder for the posted messages, a handler
// that records how each request ended, and a device profile whose hosts
// table sends the four server names to a loopback port.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/NetworkWorker.h"
#include "net/ResponseHandler.h"
#include "platform/device.h"

namespace lexora::testing {

inline constexpr platform::Hwnd kStatusWindow{11};
inline constexpr platform::Hwnd kPageWindow{12};
inline constexpr std::chrono::seconds kPatience{20};  // how long a test waits for the worker

// Stands in for the window system's postMessage: records the messages.
class MessageRecorder {
public:
  NetworkWorker::Notify notify() {
    return [this](platform::Hwnd window, std::uint32_t msg, platform::WParam wParam, platform::LParam) {
      std::lock_guard lock(mutex_);
      messages_.push_back({window, msg, wParam});
      changed_.notify_all();
      return true;
    };
  }
  // The UM_NET_STATUS codes with repeats of the same code folded.
  std::vector<int> statuses() const;
  int count(std::uint32_t msg) const;
  // Waits until the folded status list ends with `code` after `after` entries.
  bool waitForStatus(int code, std::size_t after = 0) const;

private:
  std::vector<int> statusesLocked() const;
  struct Message {
    platform::Hwnd window;
    std::uint32_t msg;
    platform::WParam wParam;
  };
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Message> messages_;
};

// Records how the request ended: "complete", "closed" (connection ended
// first; base onClosed completes when headers had come) or "error".
class RecordingHandler : public ResponseHandler {
public:
  void reset() override;
  void onComplete() override;
  void onClosed() override;
  void onError() override;

  // Waits for the end of the next request; "" when none came in time.
  std::string waitOutcome();
  std::string receivedBody() const;
  int resets() const;

  std::function<void()> duringComplete;  // runs inside onComplete

private:
  void finish(const std::string& outcome);
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<std::string> outcomes_;
  std::string body_;
  int resets_ = 0;
  bool closing_ = false;
};

// A profile whose hosts table maps the four server names (and the extra
// lines given) to 127.0.0.1:port.
platform::device::Profile profileFor(std::uint16_t port, const std::string& extraLines = {});

// Options with short waits for tests; `receiveTimeout` stays long unless a
// test is about time-outs.
NetworkWorker::Options testOptions(MessageRecorder& recorder, std::atomic<long long>* traffic = nullptr);

}  // namespace lexora::testing
