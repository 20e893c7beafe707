#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include "platform/text.h"

namespace platform::fs {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Writes all of `data`, retrying short writes and interruptions.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until `capacity` bytes or the end of the file. -1 on a read error.
long readAll(int fd, char* buffer, std::size_t capacity) {
  std::size_t got = 0;
  while (got < capacity) {
    ssize_t n = ::read(fd, buffer + got, capacity - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string nativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string nativePath(std::u16string_view path) { return nativePath(text::toUtf8(path)); }

std::string programDirectory() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

// Opened without blocking so that a FIFO or device node in place of a file
// is refused at once instead of hanging the reader; only regular files are
// read.
std::optional<std::string> readFile(std::string_view path, std::size_t limit) {
  Fd f(::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (f.fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<unsigned long long>(st.st_size) > limit) return std::nullopt;
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  // Read to the end, not to the size fstat gave: the file may change while
  // it is read. The limit holds either way.
  char chunk[16384];
  for (;;) {
    long n = readAll(f.fd, chunk, sizeof chunk);
    if (n < 0) return std::nullopt;
    if (data.size() + static_cast<std::size_t>(n) > limit) return std::nullopt;
    data.append(chunk, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof chunk) break;
  }
  return data;
}

long readPrefix(std::string_view path, void* buffer, std::size_t capacity) {
  Fd f(::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (f.fd < 0) return -1;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return readAll(f.fd, static_cast<char*>(buffer), capacity);
}

// The temporary file is named after the target, the process and a counter
// so that two threads or two processes saving at once never share one; it
// sits in the target's folder so that the rename stays on one file system.
bool writeFile(std::string_view path, std::string_view data, unsigned mode) {
  static std::atomic<unsigned> counter{0};
  std::string target = nativePath(path);
  std::string temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  Fd dir(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd >= 0) ::fsync(dir.fd);
  return true;
}

bool exists(std::string_view path) {
  struct stat st {};
  return ::stat(nativePath(path).c_str(), &st) == 0;
}

bool isDirectory(std::string_view path) {
  struct stat st {};
  return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isLink(std::string_view path) {
  struct stat st {};
  return ::lstat(nativePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool remove(std::string_view path) {
  std::string p = nativePath(path);
  if (::unlink(p.c_str()) == 0) return true;
  return ::rmdir(p.c_str()) == 0;
}

bool copy(std::string_view from, std::string_view to) {
  auto data = readFile(from);
  if (!data) return false;
  struct stat st {};
  unsigned mode = ::stat(nativePath(from).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
  return writeFile(to, *data, mode);
}

bool makeDirectories(std::string_view path) {
  std::string p = nativePath(path);
  if (p.empty()) return false;
  for (std::size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return isDirectory(p);
}

std::vector<std::string> list(std::string_view folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(nativePath(folder).c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform::fs
