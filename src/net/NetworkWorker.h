// The carrier of every server request: one worker thread, one request at a
// time, room for one waiting request.
//
// The thread runs a small state machine (NET_IDLE → NET_CONNECT → NET_SEND →
// NET_RECEIVE → NET_DONE, or → NET_ERROR → NET_FAILED) and posts its state as
// UM_NET_STATUS to the status window at the start of every pass. The first
// successful connect of the run posts UM_FIRST_CONNECT once. Every handler
// call (reset, onData, onComplete, onClosed, onError) runs on this thread.
//
// Every wait of the thread (idle poll, connect, send, the 120-second receive
// wait) is interrupted by stop, which then waits at most 5 seconds for the
// thread. A thread that is still busy then is left to finish alone; all it
// touches lives in a shared core, never in the destroyed worker.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/ResponseHandler.h"
#include "net/ServerSlot.h"
#include "platform/window.h"

namespace lexora {

class NetworkWorker {
public:
  using Notify = std::function<bool(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam)>;
  // Adds transferred bytes to the traffic counters.
  using TrafficSink = std::function<void(long long bytes)>;

  static constexpr std::size_t kReceiveBufferBytes = 20480;
  // Each send is counted as its bytes plus this much for the packet headers.
  static constexpr long long kSendOverheadBytes = 20;

  struct Options {
    std::chrono::milliseconds receiveTimeout{120000};
    std::chrono::milliseconds sendTimeout{120000};
    std::chrono::milliseconds connectTimeout{60000};
    std::chrono::milliseconds idlePoll{300};
    std::chrono::milliseconds stopWait{5000};
    std::chrono::milliseconds readyWait{2000};
    // Operator pages answered by a resend, per request; one more fails it.
    int maxOperatorResends = 5;
    Notify notify;        // posts the worker's messages
    TrafficSink traffic;  // may be empty
  };

  // Posts through platform::postMessage and counts traffic in UsageStats.
  NetworkWorker();
  explicit NetworkWorker(Options options);
  virtual ~NetworkWorker();  // stop()
  NetworkWorker(const NetworkWorker&) = delete;
  NetworkWorker& operator=(const NetworkWorker&) = delete;

  // Starts the worker thread once; returns the initialised flag (false when
  // the Connection Manager is not ready within readyWait).
  virtual int start();
  // Queues a copy of `text` for `handler` (not owned) on `slot`. A request
  // still waiting is replaced. Any thread; returns at once.
  void queueRequest(std::u16string_view text, ResponseHandler* handler, ServerSlot slot);
  // Ends the thread (within stopWait) and releases the data connection.
  void stop();
  // The user gave up on the request being carried: it ends at once as a
  // failed request (its handler hears onError), whatever it was waiting
  // for. A request still waiting to start is kept. Any thread.
  void cancelCurrent();

  void setStatusWindow(platform::Hwnd window);
  void setFirstConnectWindow(platform::Hwnd window);
  bool initialised() const;

  // The default options: 120 s receive wait, posting with
  // platform::postMessage, traffic into UsageStats.
  static Options defaultOptions();

  struct Core;

private:
  std::shared_ptr<Core> core_;
};

}  // namespace lexora
