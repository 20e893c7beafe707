/*
 * Serves loopback connections one after another on a thread of its own. For each one serve()
 * either plays the script whose turn it is, or lets route() read the request first and pick the
 * answer by its text. readOne() records requests under mutex_, which the test's thread also takes
 * to copy them. Waits for input also watch stopFd_, and pauses wait on stopSignal_, so that the
 * destructor can wake the thread from either.
 */
#include "support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace lexora::testing {
namespace {

constexpr std::size_t kRequestLimit = 64u << 20;  // what one request may hold here

int listenOnLoopback(std::uint16_t& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // sin_port is still 0 here, so bind picks a free port and getsockname tells which.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    std::abort();
  }
  port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<Script> scripts)
    : scripts_(std::move(scripts)), stopFd_(::eventfd(0, EFD_CLOEXEC)) {
  listener_ = listenOnLoopback(port_);
  // The thread comes last because serve() uses the listener and the scripts at once.
  thread_ = std::thread([this] { serve(); });
}

ScriptedServer::ScriptedServer(std::vector<Route> routes)
    : routes_(std::move(routes)), stopFd_(::eventfd(0, EFD_CLOEXEC)) {
  listener_ = listenOnLoopback(port_);
  thread_ = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that sleepFor() cannot test the flag, miss the notify and sleep its
    // full time.
    stopping_ = true;
  }
  stopSignal_.notify_all();
  const std::uint64_t one = 1;
  // Nothing reads this count back, so stopFd_ stays readable and later polls see the stop too.
  if (::write(stopFd_, &one, sizeof one) < 0) std::abort();
  thread_.join();
  ::close(listener_);
  ::close(stopFd_);
}

std::vector<std::string> ScriptedServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<int> ScriptedServer::requestsPerConnection() const {
  std::lock_guard lock(mutex_);
  return perConnection_;
}

void ScriptedServer::serve() {
  for (std::size_t served = 0;; ++served) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    {
      std::lock_guard lock(mutex_);
      // The counter must exist before anything is read, as readOne() adds to the last entry.
      perConnection_.push_back(0);
    }
    // With two scripts, connections 0, 1 and 2 get scripts 0, 1 and 1; with no scripts and no
    // routes the connection is just closed.
    if (!routes_.empty()) route(client);
    else if (!scripts_.empty()) play(client, scripts_[std::min(served, scripts_.size() - 1)]);
    ::close(client);
  }
}

void ScriptedServer::play(int client, const Script& script) {
  for (const Step& step : script) {
    bool ok = true;
    switch (step.kind) {
      case Step::kRead: ok = readOne(client); break;
      case Step::kSend: ok = ::send(client, step.data.data(), step.data.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(step.data.size());
        break;
      case Step::kSendBytewise:
        for (char c : step.data) ok = ok && ::send(client, &c, 1, MSG_NOSIGNAL) == 1;
        break;
      case Step::kPause: ok = sleepFor(step.ms); break;
      case Step::kDrain: {
        char buf[4096];
        for (;;) {
          pollfd fds[2] = {{client, POLLIN, 0}, {stopFd_, POLLIN, 0}};
          if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) break;
          if (::recv(client, buf, sizeof buf, 0) <= 0) break;
        }
        break;
      }
    }
    // A failed step drops the rest of the script, and serve() then closes the connection.
    if (!ok) return;
  }
}

// Reads the request, then plays the answer of the first route it matches.
void ScriptedServer::route(int client) {
  if (!readOne(client)) return;
  const std::string request = lastRequest();
  const Route* chosen = &routes_.back();
  for (const Route& r : routes_)
    if (request.find(r.match) != std::string::npos) {
      chosen = &r;
      break;
    }
  // The request is read by now, so a kRead step in an answer would wait for a second one.
  play(client, chosen->answer);
}

std::string ScriptedServer::lastRequest() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? std::string() : requests_.back();
}

// Reads one request; a length header says how much body follows.
bool ScriptedServer::readOne(int client) {
  std::string request;
  std::size_t bodyWanted = std::string::npos;
  char buf[8192];
  while (request.size() < kRequestLimit) {
    const std::size_t end = request.find("\r\n\r\n");
    if (end != std::string::npos && bodyWanted == std::string::npos) {
      const std::size_t at = request.find("Content-Length: ");
      // If the blank line is found at 40 and the header says 10, bodyWanted ends as 10 + 40 + 4 =
      // 54 bytes for the whole request; without the header it is 44.
      bodyWanted = (at != std::string::npos && at < end) ? std::strtoul(request.c_str() + at + 16, nullptr, 10) : 0;
      bodyWanted += end + 4;
    }
    if (bodyWanted != std::string::npos && request.size() >= bodyWanted) break;
    pollfd fds[2] = {{client, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return false;
    const ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) return false;
    request.append(buf, static_cast<std::size_t>(n));
  }
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  ++perConnection_.back();
  return true;
}

bool ScriptedServer::sleepFor(int ms) {
  std::unique_lock lock(mutex_);
  // True after the full pause, false when stopping cut it short, which makes play() give up.
  return !stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_.load(); });
}

std::uint16_t unusedPort() {
  std::uint16_t port = 0;
  const int fd = listenOnLoopback(port);
  ::close(fd);
  return port;
}

}  // namespace lexora::testing
