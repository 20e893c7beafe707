// TCP over IPv4 for the handset, with the device hosts table applied.
//
// Names are looked up the handset's way (device::lookupName): a dotted
// address is taken as it is, a [hosts] name gives its stand-in address, an
// unknown ".test" name fails, any other name goes to the system resolver.
// connectTcp sends a connection for a [hosts] address (stand-in or literal,
// with its port) to the entry's loopback target.
//
// Every wait takes a time-out and an optional Waker: waking it from another
// thread ends the wait at once, so an owner can stop a thread that sits in a
// socket call. A socket belongs to one thread; only Waker::wake may be called
// from others.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/device.h"

namespace platform::socket {

inline constexpr int kInvalidSocket = -1;

// An event another thread can raise to interrupt waits (an eventfd).
class Waker {
public:
  Waker();
  ~Waker();
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;

  bool valid() const { return fd_ >= 0; }
  // Raises the event; it stays raised until clear().
  void wake();
  void clear();
  int fd() const { return fd_; }

private:
  int fd_ = -1;
};

enum class WaitResult { Ready, TimedOut, Woken, Failed };

// The handset's name look-up (see above). False when the name is unknown.
bool resolveName(std::string_view name, std::uint32_t& address);

// Opens a TCP socket with lingering off and connects it to `to` (after the
// hosts redirect), waiting at most `timeout`. Returns the socket or
// kInvalidSocket with the error code in `error` (ETIMEDOUT, EINTR when woken).
int connectTcp(device::Endpoint to, std::chrono::milliseconds timeout, const Waker* waker, int* error);

// Sends all `length` bytes, waiting at most `timeout` for room in the send
// buffer. Returns the number of bytes that went out (less than `length` when
// the peer stopped taking them, the connection broke or the waker fired).
std::size_t sendAll(int sock, const char* data, std::size_t length, std::chrono::milliseconds timeout,
                    const Waker* waker, int* error);

// Waits until `sock` has data (or end of stream) to read.
WaitResult waitReadable(int sock, std::chrono::milliseconds timeout, const Waker* waker);

// Reads what is there, up to `capacity` bytes: the count, 0 at end of
// stream, -1 on an error.
long receive(int sock, char* buffer, std::size_t capacity);

// Shuts the socket down both ways and closes it; `sock` becomes invalid.
void closeSocket(int& sock);

}  // namespace platform::socket
