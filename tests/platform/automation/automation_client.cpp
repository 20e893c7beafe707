/*
 * Talks to the automation socket over a blocking Unix stream connection. ask sends a line, and
 * readLine collects bytes in buffered_ until a newline is there, keeping the rest for the next
 * call. After a failed connect fd_ is -1: sends do nothing and reads give an empty string.
 */
#include "automation_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace autotest {

Client::Client(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path must leave room for the terminating zero that addr{} provides.
  if (path.size() >= sizeof addr.sun_path) return;
  path.copy(addr.sun_path, path.size());
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

Client::~Client() {
  if (fd_ >= 0) close(fd_);
}

void Client::sendRaw(const std::string& bytes) {
  std::size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE and end the test process.
    ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void Client::shutdownSending() {
  if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

// Blocks until a whole line is there; "" when the connection ends first.
std::string Client::readLine() {
  for (;;) {
    std::size_t nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffered_.substr(0, nl + 1);
      buffered_.erase(0, nl + 1);
      return line;
    }
    char buf[4096];
    ssize_t n = fd_ >= 0 ? recv(fd_, buf, sizeof buf, 0) : 0;
    if (n <= 0) return {};
    buffered_.append(buf, static_cast<std::size_t>(n));
  }
}

std::string Client::ask(const std::string& line, bool multi) {
  sendRaw(line + "\n");
  std::string answer = readLine();
  // An error is one line without a closing dot, so reading on would block.
  if (!multi || answer.rfind("ok", 0) != 0) return answer;
  for (;;) {
    std::string more = readLine();
    answer += more;
    if (more.empty() || more == ".\n") return answer;
  }
}

}  // namespace autotest
