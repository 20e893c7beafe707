#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <functional>

#include "platform/text.h"

namespace platform::fs {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f = -1) : fd(f) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void reset(int f = -1) {
    if (fd >= 0) ::close(fd);
    fd = f;
  }
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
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

// The whole of an open regular file, or nothing when it is none, cannot be
// read or holds more than `limit` bytes.
std::optional<std::string> readOpened(int fd, std::size_t limit) {
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<unsigned long long>(st.st_size) > limit) return std::nullopt;
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  // Read to the end, not to the size fstat gave: the file may change while
  // it is read. The limit holds either way.
  char chunk[16384];
  for (;;) {
    long n = readAll(fd, chunk, sizeof chunk);
    if (n < 0) return std::nullopt;
    if (data.size() + static_cast<std::size_t>(n) > limit) return std::nullopt;
    data.append(chunk, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof chunk) break;
  }
  return data;
}

// A temporary name beside `target`, after the process and a counter, so
// that two threads or two processes saving at once never share one.
std::string temporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// The entry names of an open folder, sorted, without "." and "..". The
// descriptor stays open (the listing reads a duplicate).
std::vector<std::string> namesIn(int folder) {
  std::vector<std::string> names;
  if (folder < 0) return names;
  int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
  if (!dir) {
    if (copy >= 0) ::close(copy);
    return names;
  }
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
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
  return readOpened(f.fd, limit);
}

long readPrefix(std::string_view path, void* buffer, std::size_t capacity) {
  Fd f(::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (f.fd < 0) return -1;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return readAll(f.fd, static_cast<char*>(buffer), capacity);
}

// The temporary file sits in the target's folder so that the rename stays
// on one file system.
bool writeFile(std::string_view path, std::string_view data, unsigned mode) {
  std::string target = nativePath(path);
  std::string temp = temporaryName(target);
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
  Fd f(::open(nativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return namesIn(f.fd);
}

// ---- Inside a folder, never through a link ---------------------------------------

namespace {

// The non-empty parts of a native path, split on '/'.
std::vector<std::string> splitParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The parts of `path` below `root`, or nothing when it is not strictly
// below it or a part below the root is "." or "..". Both must be absolute,
// or both relative. The root's own parts are compared as written: the root
// is taken as given.
std::optional<std::vector<std::string>> partsBelow(std::string_view root, std::string_view path) {
  const std::string r = nativePath(root);
  const std::string p = nativePath(path);
  if (r.empty() || p.empty() || (r.front() == '/') != (p.front() == '/')) return std::nullopt;
  const std::vector<std::string> rootParts = splitParts(r);
  std::vector<std::string> parts = splitParts(p);
  if (parts.size() <= rootParts.size() || !std::equal(rootParts.begin(), rootParts.end(), parts.begin())) {
    return std::nullopt;
  }
  parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(rootParts.size()));
  for (const std::string& part : parts) {
    if (part == "." || part == "..") return std::nullopt;
  }
  return parts;
}

// What `name` in the open folder is, judged without following it.
Entry entryAt(int folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Entry::Missing : Entry::Blocked;
  }
  if (S_ISLNK(st.st_mode)) return Entry::Link;
  if (S_ISDIR(st.st_mode)) return Entry::Folder;
  return S_ISREG(st.st_mode) ? Entry::File : Entry::Other;
}

// Opens the folder `name` in the open folder `at`, never through a link. On
// failure -1, and `why` tells what stands there: Missing, Link or Blocked.
int openFolderAt(int at, const std::string& name, Entry& why) {
  int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    why = entryAt(at, name);
    if (why != Entry::Missing && why != Entry::Link) why = Entry::Blocked;
  }
  return fd;
}

// The folder holding a path's last part, and that part's name.
struct Place {
  Fd folder;
  std::string name;
  Entry failure = Entry::Missing;  // why the folder could not be reached
};

// Walks from `root` to the folder holding `path`'s last part, one part at a
// time and never through a link; with `create` the missing folders on the
// way are made. False with place.failure set when the walk stops.
bool reachPlace(std::string_view root, std::string_view path, bool create, Place& place) {
  const auto parts = partsBelow(root, path);
  if (!parts) {
    place.failure = Entry::Outside;
    return false;
  }
  Fd at(::open(nativePath(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.fd < 0) {
    place.failure = Entry::Blocked;
    return false;
  }
  for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
    if (create) ::mkdirat(at.fd, (*parts)[i].c_str(), 0755);
    int next = openFolderAt(at.fd, (*parts)[i], place.failure);
    if (next < 0) return false;
    at.reset(next);
  }
  place.folder.reset(at.release());
  place.name = parts->back();
  return true;
}

// Fills a temporary file in the open folder with `fill` and renames it over
// `name`, unless something other than a regular file stands there (a link
// is never replaced, let alone written through).
bool replaceAt(int folder, const std::string& name, unsigned mode, const std::function<bool(int)>& fill) {
  const Entry existing = entryAt(folder, name);
  if (existing != Entry::Missing && existing != Entry::File) return false;
  const std::string temp = temporaryName(name);
  int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = fill(fd) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
  if (!ok) {
    ::unlinkat(folder, temp.c_str(), 0);
    return false;
  }
  ::fsync(folder);
  return true;
}

// Copies everything from one descriptor to another.
bool copyAll(int from, int to) {
  char chunk[65536];
  for (;;) {
    long n = readAll(from, chunk, sizeof chunk);
    if (n < 0 || !writeAll(to, chunk, static_cast<std::size_t>(n))) return false;
    if (static_cast<std::size_t>(n) < sizeof chunk) return true;
  }
}

// Deletes what the open folder holds, depth first. Each entry is judged
// without following it, a folder is entered with O_NOFOLLOW, and everything
// else (links included) is unlinked.
void removeContents(int folder, int depth, int maxDepth) {
  for (const std::string& name : namesIn(folder)) {
    if (entryAt(folder, name) != Entry::Folder) {
      ::unlinkat(folder, name.c_str(), 0);
      continue;
    }
    if (depth >= maxDepth) continue;
    Entry why = Entry::Missing;
    Fd sub(openFolderAt(folder, name, why));
    if (sub.fd >= 0) removeContents(sub.fd, depth + 1, maxDepth);
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

Entry entryWithin(std::string_view root, std::string_view path) {
  Place place;
  if (!reachPlace(root, path, false, place)) return place.failure;
  return entryAt(place.folder.fd, place.name);
}

bool makeFoldersWithin(std::string_view root, std::string_view path) {
  Place place;
  if (!reachPlace(root, path, true, place)) return false;
  ::mkdirat(place.folder.fd, place.name.c_str(), 0755);
  Entry why = Entry::Missing;
  Fd made(openFolderAt(place.folder.fd, place.name, why));
  return made.fd >= 0;
}

bool writeFileWithin(std::string_view root, std::string_view path, std::string_view data, unsigned mode) {
  Place place;
  if (!reachPlace(root, path, false, place)) return false;
  return replaceAt(place.folder.fd, place.name, mode,
                   [&](int fd) { return writeAll(fd, data.data(), data.size()); });
}

bool copyFileWithin(std::string_view fromRoot, std::string_view from, std::string_view toRoot, std::string_view to) {
  Fd source(openFileWithin(fromRoot, from));
  struct stat st {};
  if (source.fd < 0 || ::fstat(source.fd, &st) != 0) return false;
  const unsigned mode = st.st_mode & 0777;
  Place place;
  if (!reachPlace(toRoot, to, false, place)) return false;
  return replaceAt(place.folder.fd, place.name, mode,
                   [&](int fd) { return ::fchmod(fd, mode) == 0 && copyAll(source.fd, fd); });
}

bool removeWithin(std::string_view root, std::string_view path) {
  Place place;
  if (!reachPlace(root, path, false, place)) return false;
  if (::unlinkat(place.folder.fd, place.name.c_str(), 0) == 0) return true;
  return ::unlinkat(place.folder.fd, place.name.c_str(), AT_REMOVEDIR) == 0;
}

bool removeTreeWithin(std::string_view root, std::string_view path, int maxDepth) {
  Place place;
  if (!reachPlace(root, path, false, place)) return false;
  const int folder = place.folder.fd;
  if (entryAt(folder, place.name) != Entry::Folder) {
    ::unlinkat(folder, place.name.c_str(), 0);
    return true;
  }
  Entry why = Entry::Missing;
  Fd tree(openFolderAt(folder, place.name, why));
  if (tree.fd >= 0) removeContents(tree.fd, 0, maxDepth);
  ::unlinkat(folder, place.name.c_str(), AT_REMOVEDIR);
  return true;
}

std::vector<std::string> listWithin(std::string_view root, std::string_view path) {
  Place place;
  if (!reachPlace(root, path, false, place)) return {};
  Entry why = Entry::Missing;
  Fd folder(openFolderAt(place.folder.fd, place.name, why));
  return namesIn(folder.fd);
}

int openFileWithin(std::string_view root, std::string_view path) {
  Place place;
  if (!reachPlace(root, path, false, place)) return -1;
  Fd file(::openat(place.folder.fd, place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return file.release();
}

std::optional<std::string> readFileWithin(std::string_view root, std::string_view path, std::size_t limit) {
  Fd file(openFileWithin(root, path));
  return readOpened(file.fd, limit);
}

}  // namespace platform::fs
