/*
 * Talks to the running program over a Unix stream socket, one text line per command. connect
 * retries until the program listens, command sends a line and collects the answer through
 * readLine, and pending_ carries bytes read past one line over to the next read. Failures while
 * sending or reading come back as text beginning with "error", not as exceptions.
 */
#include "e2e/AutomationClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace e2e {
namespace {

// The most of an answer we keep waiting for.
constexpr std::size_t kMaxPending = std::size_t(16) << 20;

}  // namespace

AutomationClient::~AutomationClient() {
  if (fd_ >= 0) close(fd_);
}

bool AutomationClient::connect(const std::string& socketPath, int waitMs, pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // Each attempt gets a fresh socket, since POSIX leaves a socket's state unspecified after a
    // failed connect.
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      fd_ = s;
      return true;
    }
    close(s);
    if (pid > 0) {  // a program that has ended will never listen (left for its owner to reap)
      siginfo_t info{};
      // With WNOHANG, waitid also returns 0 while the child is still running; si_pid stays 0 then,
      // so it has to be compared as well.
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string AutomationClient::readLine(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    // The time left is tested first, because a negative timeout would make poll wait for ever.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return "error timeout";
    char buf[65536];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return "error closed";
    pending_.append(buf, static_cast<std::size_t>(n));
    if (pending_.size() > kMaxPending) return "error answer too long";
  }
}

std::vector<std::string> AutomationClient::command(const std::string& line, int timeoutMs) {
  if (fd_ < 0) return {"error not connected"};
  std::string sent = line + "\n";
  if (write(fd_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return {"error write"};
  std::vector<std::string> answer{readLine(timeoutMs)};
  const std::string verb = line.substr(0, line.find(' '));
  const bool multi = verb == "tree" || verb == "html" || verb == "items" || verb == "launched";
  if (!multi || answer[0].rfind("ok", 0) != 0) return answer;
  for (;;) {
    // The time-out starts anew for each line and does not limit the whole answer.
    std::string next = readLine(timeoutMs);
    if (next == "." || next.rfind("error ", 0) == 0) break;
    // A body line that starts with a dot arrives with one more in front, so "..x" becomes ".x" and
    // a line of one dot is not taken for the end.
    answer.push_back(next.rfind("..", 0) == 0 ? next.substr(1) : next);
  }
  return answer;
}

}  // namespace e2e
