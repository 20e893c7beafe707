/*
 * Keeps one running copy per folder and name by means of a file lock, and lets later copies signal
 * the first over a local socket. becomePrimary() takes the lock, then starts a thread that answers
 * requests; activateRunning() only probes the lock and, if it is held, connects to the socket.
 * Both derive the lock path and address from the same folder and name, so these must match
 * exactly. The descriptors and the thread live in one shared state until release() undoes them.
 */
#include "platform/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::instance {
namespace {

constexpr char kRequest[] = "activate\n";

struct State {
  std::mutex lock;
  int lockFd = -1;
  int listenFd = -1;
  int wakeFd[2] = {-1, -1};
  std::thread listener;
  std::function<void()> onActivate;
};

State& state() {
  static State s;
  return s;
}

std::string lockPath(const std::string& folder, const std::string& name) {
  return folder + "/." + name + ".lock";
}

// An abstract-namespace socket address named after the lock file, so that
// long device-folder paths do not run into the socket path limit and nothing
// is left in the folder.
sockaddr_un socketAddress(const std::string& folder, const std::string& name, socklen_t& length) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string key = "lexora-instance:" + std::to_string(std::hash<std::string>{}(lockPath(folder, name)));
  // Byte 0 of sun_path stays zero, which marks the abstract namespace. The key has at most 16 + 20
  // = 36 bytes, well within sun_path.
  std::memcpy(addr.sun_path + 1, key.data(), key.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + key.size());
  return addr;
}

// Accepts requests until release() wakes the thread through its pipe.
void listenLoop(int listenFd, int wakeFd, std::function<void()> onActivate) {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // Checked before accept, so a release wins over requests still waiting.
    if (fds[1].revents != 0) return;
    int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Holds 10 bytes and at most 9 are read, so the text stays NUL-terminated for strcmp.
    char buf[sizeof kRequest] = {};
    pollfd cp{client, POLLIN, 0};
    if (poll(&cp, 1, 1000) > 0 && read(client, buf, sizeof buf - 1) > 0 &&
        std::strcmp(buf, kRequest) == 0 && onActivate) {
      onActivate();
    }
    (void)!write(client, "ok\n", 3);
    close(client);
  }
}

}  // namespace

bool becomePrimary(const std::string& folder, const std::string& name, std::function<void()> onActivate) {
  State& s = state();
  std::lock_guard guard(s.lock);
  // A repeated call keeps the first callback, even when folder or name differ.
  if (s.lockFd >= 0) return true;
  int fd = open(lockPath(folder, name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no folder to lock in: nothing can find us either
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  s.lockFd = fd;
  socklen_t len;
  sockaddr_un addr = socketAddress(folder, name, len);
  int lfd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (lfd >= 0 && bind(lfd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(lfd, 4) == 0 &&
      pipe2(s.wakeFd, O_CLOEXEC) == 0) {
    s.listenFd = lfd;
    s.onActivate = std::move(onActivate);
    s.listener = std::thread(listenLoop, lfd, s.wakeFd[0], s.onActivate);
  } else if (lfd >= 0) {
    close(lfd);
  }
  // The lock alone decides: without a listener this is still the running copy.
  return true;
}

bool activateRunning(const std::string& folder, const std::string& name) {
  int fd = open(lockPath(folder, name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock is refused only while another copy holds the exclusive one.
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  if (!held) return false;
  // The running copy may still be starting: try for up to two seconds.
  socklen_t len;
  sockaddr_un addr = socketAddress(folder, name, len);
  for (int attempt = 0; attempt < 20; ++attempt) {
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) break;
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
      (void)!write(s, kRequest, sizeof kRequest - 1);
      char buf[4];
      pollfd p{s, POLLIN, 0};
      // The reply follows onActivate(), so this normally waits until the callback has returned.
      if (poll(&p, 1, 2000) > 0) (void)!read(s, buf, sizeof buf);
      close(s);
      return true;
    }
    close(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

void release() {
  State& s = state();
  std::lock_guard guard(s.lock);
  if (s.listener.joinable()) {
    (void)!write(s.wakeFd[1], "x", 1);
    // The thread polls these descriptors, so it must end before they are closed. onActivate must
    // therefore not call release().
    s.listener.join();
  }
  // The lock goes last, when the socket address is free again for the next holder to bind.
  for (int* fd : {&s.listenFd, &s.wakeFd[0], &s.wakeFd[1], &s.lockFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace platform::instance
