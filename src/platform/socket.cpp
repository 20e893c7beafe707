/*
 * Runs TCP over IPv4 sockets, with the bounded waits going through one poll helper that also
 * watches an optional waker. Connecting and sending each fix a deadline on entry, so retries
 * cannot stretch the caller's time-out. A resolved address is connected, then data goes out
 * through the send loop and comes in by waiting for readability and receiving. A raised waker
 * keeps ending waits until its owner clears it.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform::socket {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, for poll (never negative).
int remainingMs(Clock::time_point deadline) {
  // The cast drops fractions, so 0.4 ms left becomes 0 and poll checks once without sleeping.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

// Waits for `events` on `sock` until the deadline or the waker.
WaitResult waitFor(int sock, short events, Clock::time_point deadline, const Waker* waker) {
  for (;;) {
    // poll ignores a negative descriptor, so a missing waker needs no separate case.
    pollfd fds[2] = {{sock, events, 0}, {waker && waker->valid() ? waker->fd() : -1, POLLIN, 0}};
    const int rc = ::poll(fds, 2, remainingMs(deadline));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return WaitResult::Failed;
    }
    // Tested before the socket, so the waker wins when both are ready. The event is not consumed
    // here.
    if (fds[1].revents & POLLIN) return WaitResult::Woken;
    if (rc == 0) return WaitResult::TimedOut;
    // Errors and hang-ups also set revents, so Ready does not mean success; the caller's next
    // socket call finds out.
    if (fds[0].revents) return WaitResult::Ready;
  }
}

sockaddr_in toSockaddr(device::Endpoint e) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(e.port);
  a.sin_addr.s_addr = htonl(e.address);
  return a;
}

void setError(int* error, int value) {
  if (error) *error = value;
}

}  // namespace

Waker::Waker() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Waker::~Waker() {
  if (fd_ >= 0) ::close(fd_);
}

void Waker::wake() {
  const std::uint64_t one = 1;
  if (fd_ >= 0 && ::write(fd_, &one, sizeof one) < 0) {
    // Already raised past its limit: still raised, nothing to do.
  }
}

void Waker::clear() {
  // One read resets the eventfd counter to zero, so three wakes need only one clear.
  std::uint64_t value = 0;
  if (fd_ >= 0 && ::read(fd_, &value, sizeof value) < 0) {
    // Not raised: nothing to clear.
  }
}

bool resolveName(std::string_view name, std::uint32_t& address) {
  switch (device::lookupName(name, address)) {
    case device::Lookup::Found: return true;
    case device::Lookup::Unknown: return false;
    case device::Lookup::UseSystem: break;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(std::string(name).c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  // The AF_INET hint makes this cast valid. Only the first result is used, in the host byte order
  // toSockaddr expects.
  address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(found);
  return true;
}

// A non-blocking connect, so that the wait can be bounded and woken.
int connectTcp(device::Endpoint to, std::chrono::milliseconds timeout, const Waker* waker, int* error) {
  const auto deadline = Clock::now() + timeout;
  int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (sock < 0) {
    setError(error, errno);
    return kInvalidSocket;
  }
  const linger noLinger{0, 0};
  const int one = 1;
  if (::setsockopt(sock, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger) != 0) {
    setError(error, errno);
    ::close(sock);
    return kInvalidSocket;
  }
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const sockaddr_in address = toSockaddr(device::redirect(to));
  if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return sock;
  if (errno != EINPROGRESS) {
    setError(error, errno);
    ::close(sock);
    return kInvalidSocket;
  }
  const WaitResult waited = waitFor(sock, POLLOUT, deadline, waker);
  int soError = 0;
  socklen_t len = sizeof soError;
  // Writable means the attempt has ended, not that it succeeded; SO_ERROR holds the outcome, such
  // as ECONNREFUSED.
  if (waited == WaitResult::Ready && ::getsockopt(sock, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 &&
      soError == 0) {
    return sock;
  }
  // Stored before the close below, which may change errno.
  setError(error, waited == WaitResult::TimedOut ? ETIMEDOUT
                  : waited == WaitResult::Woken  ? EINTR
                  : soError != 0                 ? soError
                                                 : errno);
  ::close(sock);
  return kInvalidSocket;
}

std::size_t sendAll(int sock, const char* data, std::size_t length, std::chrono::milliseconds timeout,
                    const Waker* waker, int* error) {
  const auto deadline = Clock::now() + timeout;
  std::size_t sent = 0;
  while (sent < length) {
    // MSG_NOSIGNAL makes a broken connection return EPIPE instead of raising SIGPIPE. If 4000 of
    // 10000 bytes are taken, the next pass sends 6000 from offset 4000.
    const ssize_t n = ::send(sock, data + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The deadline and waker are consulted only here, once the send buffer is full.
      const WaitResult waited = waitFor(sock, POLLOUT, deadline, waker);
      if (waited == WaitResult::Ready) continue;
      setError(error, waited == WaitResult::TimedOut ? ETIMEDOUT : EINTR);
      break;
    }
    setError(error, errno);
    break;
  }
  return sent;
}

WaitResult waitReadable(int sock, std::chrono::milliseconds timeout, const Waker* waker) {
  return waitFor(sock, POLLIN, Clock::now() + timeout, waker);
}

// Does not wait: with nothing queued it returns -1 with errno EAGAIN, so waitReadable comes first.
long receive(int sock, char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t n = ::recv(sock, buffer, capacity, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

// Resetting the caller's variable makes a second call a no-op, so a descriptor number reused
// elsewhere is not closed by mistake.
void closeSocket(int& sock) {
  if (sock == kInvalidSocket) return;
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  sock = kInvalidSocket;
}

}  // namespace platform::socket
