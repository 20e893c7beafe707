#include "net/NetworkWorker.h"

#include <array>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "net/ConnectionSetup.h"
#include "platform/socket.h"
#include "platform/text.h"

namespace lexora {

namespace {

// A request being carried or waiting: an owned copy of its text, the
// handler that gets the answer (owned by whoever queued it) and its slot.
struct Request {
  bool present = false;
  std::u16string text;
  ResponseHandler* handler = nullptr;
  int failures = 0;
  ServerSlot slot = SLOT_DICTIONARY;
};

}  // namespace

// Everything the worker thread touches. The thread holds its own reference,
// so a thread left running after stop never reaches freed memory.
struct NetworkWorker::Core {
  explicit Core(Options o) : options(std::move(o)), setup(options.notify) {}

  void run();
  void post(platform::Hwnd window, std::uint32_t msg, platform::WParam wParam);
  void takeRequest();
  void connectStep();
  void sendStep();
  void receiveStep();
  void errorStep();
  void resendOrFail();
  bool connectSocket();
  bool sendRequest();
  void closeSocket();
  void clearCurrent();
  void countTraffic(long long bytes);
  void finish();
  void forgetCancel();

  const Options options;
  std::atomic<platform::Hwnd> statusWindow{platform::kNoWindow};
  std::atomic<platform::Hwnd> firstConnectWindow{platform::kNoWindow};
  std::atomic<bool> initialised{false};
  std::atomic<bool> running{false};
  std::atomic<bool> cancelRequested{false};

  // The pending request and the wake-up of the idle wait.
  std::mutex mutex;
  std::condition_variable queued;
  Request pending;

  // Worker thread only (and stop, once the thread has ended).
  bool firstConnectPending = true;
  int state = NET_IDLE;
  int sock = platform::socket::kInvalidSocket;
  ServerSlot currentSlot = SLOT_DICTIONARY;
  int lastError = 0;
  int startCount = 0;
  int operatorResends = 0;
  Request current;
  std::array<char, kReceiveBufferBytes> receiveBuffer{};
  ConnectionSetup setup;
  platform::socket::Waker waker;

  // The end of the thread, as stop waits for it.
  std::thread thread;
  std::mutex endMutex;
  std::condition_variable endSignal;
  bool ended = false;
  bool abandoned = false;
};

void NetworkWorker::Core::post(platform::Hwnd window, std::uint32_t msg, platform::WParam wParam) {
  if (window != platform::kNoWindow && options.notify) options.notify(window, msg, wParam, 0);
}

// One pass per state until stop clears the running flag.
void NetworkWorker::Core::run() {
  while (running.load()) {
    post(statusWindow.load(), UM_NET_STATUS, static_cast<platform::WParam>(state));
    switch (state) {
      case NET_CONNECT: connectStep(); break;
      case NET_SEND: sendStep(); break;
      case NET_RECEIVE: receiveStep(); break;
      case NET_ERROR: errorStep(); break;
      default: takeRequest(); break;
    }
  }
  finish();
}

// Leaves the socket closed and the texts freed. When stop has given up on
// the thread, the thread releases the data connection itself.
void NetworkWorker::Core::finish() {
  closeSocket();
  current = Request{};
  std::lock_guard lock(endMutex);
  ended = true;
  if (abandoned) setup.releaseConnection();
  endSignal.notify_all();
}

// Idle, done or failed: start the pending request, or wait for one. The
// first request (and any after the connection dropped) establishes the data
// connection, which closes the socket and so goes back to NET_IDLE; the next
// pass starts the request again without a second establishment.
void NetworkWorker::Core::takeRequest() {
  bool fresh = false;
  {
    std::unique_lock lock(mutex);
    if (pending.present) {
      current = std::move(pending);
      pending = Request{};
      startCount = 0;
      operatorResends = 0;
      fresh = true;
    }
    if (!current.present) {
      queued.wait_for(lock, options.idlePoll, [&] { return pending.present || !running.load(); });
      return;
    }
  }
  if (fresh) forgetCancel();  // a cancel pressed while nothing ran is for nothing
  state = NET_CONNECT;
  currentSlot = current.slot;
  if (!current.handler) return;
  if (startCount == 0 && !setup.isConnected()) {
    closeSocket();
    setup.establishConnection(statusWindow.load());
  }
  current.handler->reset();
  ++startCount;
}

void NetworkWorker::Core::connectStep() {
  if (connectSocket()) {
    state = NET_SEND;
  } else {
    ++current.failures;
    state = NET_ERROR;
  }
}

void NetworkWorker::Core::sendStep() {
  if (sendRequest()) {
    state = NET_RECEIVE;
  } else {
    ++current.failures;
    state = NET_ERROR;
  }
}

// Waits for the answer and feeds each block to the handler. An operator
// page is answered by sending the request again on the same socket; an
// answer past the handler's bounds fails the request.
void NetworkWorker::Core::receiveStep() {
  using platform::socket::WaitResult;
  const WaitResult waited = platform::socket::waitReadable(sock, options.receiveTimeout, &waker);
  if (waited == WaitResult::Woken) {  // stop leaves without touching the handler; a cancel fails it
    if (running.load() && cancelRequested.load()) state = NET_ERROR;
    return;
  }
  if (waited == WaitResult::TimedOut) {
    state = NET_ERROR;
    return;
  }
  long n = -1;
  if (waited == WaitResult::Ready) n = platform::socket::receive(sock, receiveBuffer.data(), receiveBuffer.size());
  ResponseHandler* handler = current.handler;
  if (n > 0) {
    countTraffic(n);
    if (!handler) return;
    if (handler->onData(receiveBuffer.data(), static_cast<int>(n)) == ResponseHandler::DataResult::PastBound) {
      state = NET_ERROR;
    } else if (handler->isOperatorInterstitial()) {
      resendOrFail();
    } else if (handler->complete()) {
      handler->onComplete();
      closeSocket();
      clearCurrent();
      state = NET_DONE;
    }
    return;
  }
  if (handler && handler->isOperatorInterstitial()) {
    resendOrFail();
    return;
  }
  // An answer the connection's end leaves incomplete (nothing, part of the
  // header, less than its length, an unfinished chunk) is a failed request:
  // the handler hears onError and the frame shows the failure, so no caller
  // waits for an answer that will never come.
  if (handler && !handler->endsWithClose()) {
    state = NET_ERROR;
    return;
  }
  if (handler) handler->onClosed();
  closeSocket();
  clearCurrent();
  state = NET_IDLE;
}

// Operator pages get a bounded number of resends; past it the request fails.
void NetworkWorker::Core::resendOrFail() {
  if (operatorResends >= options.maxOperatorResends) {
    state = NET_ERROR;
    return;
  }
  ++operatorResends;
  current.failures = 0;
  current.handler->reset();
  state = NET_SEND;
}

// A failed request: the socket is closed and the handler told.
void NetworkWorker::Core::errorStep() {
  forgetCancel();
  closeSocket();
  if (current.handler) current.handler->onError();
  clearCurrent();
  state = NET_FAILED;
}

// Makes sure a data connection exists (the WAP network when none is up),
// connects to the current slot's address and posts UM_FIRST_CONNECT after
// the first success of the run. A slot whose name never resolved fails.
bool NetworkWorker::Core::connectSocket() {
  if (!initialised.load()) return false;
  if (!setup.isConnected() && !setup.openConnection(-1)) return false;
  if (currentSlot < 0 || currentSlot >= kSlotCount || setup.slotAddress(currentSlot).address == 0) {
    lastError = EADDRNOTAVAIL;  // no such slot, or its name never resolved
    return false;
  }
  sock = platform::socket::connectTcp(setup.slotAddress(currentSlot), options.connectTimeout, &waker, &lastError);
  if (sock == platform::socket::kInvalidSocket) return false;
  if (firstConnectPending) {
    post(firstConnectWindow.load(), UM_FIRST_CONNECT, 0);
    firstConnectPending = false;
  }
  return true;
}

// The whole text as UTF-8. Success only when all of it went out.
bool NetworkWorker::Core::sendRequest() {
  if (!initialised.load() || !current.present) return true;
  std::string bytes;
  try {
    bytes = platform::text::toUtf8(current.text);
  } catch (const std::bad_alloc&) {
    return false;  // no room for the UTF-8 text: the send fails
  }
  const std::size_t sent =
      platform::socket::sendAll(sock, bytes.data(), bytes.size(), options.sendTimeout, &waker, &lastError);
  if (sent > 0) countTraffic(static_cast<long long>(sent) + kSendOverheadBytes);
  return sent == bytes.size();
}

// A cancel is for the request it interrupted: once that has failed (or
// before the next request starts) the wake-up is taken back, unless the
// worker is stopping, which keeps it raised.
void NetworkWorker::Core::forgetCancel() {
  if (cancelRequested.exchange(false) && running.load()) waker.clear();
}

void NetworkWorker::Core::closeSocket() {
  platform::socket::closeSocket(sock);
  state = NET_IDLE;
  lastError = 0;
}

void NetworkWorker::Core::clearCurrent() { current = Request{}; }

void NetworkWorker::Core::countTraffic(long long bytes) {
  if (options.traffic) options.traffic(bytes);
}

NetworkWorker::NetworkWorker(Options options) : core_(std::make_shared<Core>(std::move(options))) {}

NetworkWorker::~NetworkWorker() { stop(); }

// No socket library to start here. The slots are named after their servers
// before the thread runs; addresses are resolved when a connection is set up.
int NetworkWorker::start() {
  Core& c = *core_;
  if (c.thread.joinable()) return c.initialised.load();
  if (!c.setup.waitConnectionManagerReady(c.options.readyWait) || !c.waker.valid()) return 0;
  c.state = NET_IDLE;
  c.currentSlot = SLOT_DICTIONARY;
  c.setup.nameSlotsAfterServers();
  c.running = true;
  c.initialised = true;
  try {
    c.thread = std::thread([core = core_] { core->run(); });
  } catch (const std::system_error&) {
    c.running = false;
    c.initialised = false;
  }
  return c.initialised.load();
}

void NetworkWorker::queueRequest(std::u16string_view text, ResponseHandler* handler, ServerSlot slot) {
  Core& c = *core_;
  {
    std::lock_guard lock(c.mutex);
    c.pending = Request{true, std::u16string(text), handler, 0, slot};
  }
  c.queued.notify_all();
}

// Wakes every wait of the thread, gives it stopWait to end, and releases the
// data connection. A thread still busy then is detached and releases the
// connection on its way out.
void NetworkWorker::stop() {
  Core& c = *core_;
  c.running = false;
  {
    std::lock_guard lock(c.mutex);
    c.pending = Request{};
  }
  c.queued.notify_all();
  c.waker.wake();
  bool joined = true;
  if (c.thread.joinable()) {
    std::unique_lock lock(c.endMutex);
    joined = c.endSignal.wait_for(lock, c.options.stopWait, [&] { return c.ended; });
    if (!joined) c.abandoned = true;
    lock.unlock();
    if (joined) {
      c.thread.join();
    } else {
      c.thread.detach();
    }
  }
  if (joined) {
    c.setup.releaseConnection();
    c.current = Request{};
  }
  c.initialised = false;
}

void NetworkWorker::cancelCurrent() {
  Core& c = *core_;
  c.cancelRequested = true;
  c.waker.wake();
}

void NetworkWorker::setStatusWindow(platform::Hwnd window) { core_->statusWindow = window; }
void NetworkWorker::setFirstConnectWindow(platform::Hwnd window) { core_->firstConnectWindow = window; }
bool NetworkWorker::initialised() const { return core_->initialised.load(); }

}  // namespace lexora
