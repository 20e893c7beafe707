// Real storage failures for a test's own folder: a read-only bind mount or
// a small tmpfs over it, in a mount namespace that only this test process
// (and the programs it starts) sees, so nothing outside the test changes.
//
// As root the namespace is made directly; otherwise inside a user namespace
// in which the test's user is root. When the machine allows neither (a
// container without the rights), the tests that need it skip.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace lexora::test {

namespace detail {

inline bool writeProcFile(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && ok;
}

// The flags a remount must keep: a user namespace may not drop the ones its
// parent set on the mount (nosuid, nodev, noexec).
inline unsigned long lockedFlags(const std::string& folder) {
  struct statvfs s {};
  if (::statvfs(folder.c_str(), &s) != 0) return 0;
  unsigned long flags = 0;
  if (s.f_flag & ST_NOSUID) flags |= MS_NOSUID;
  if (s.f_flag & ST_NODEV) flags |= MS_NODEV;
  if (s.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
  return flags;
}

}  // namespace detail

// Moves this process into a mount namespace of its own (once). Call it
// before the test starts any thread: only the calling thread and the
// threads and processes it starts later are moved. False when the machine
// does not allow it.
inline bool enterPrivateMounts() {
  static int entered = -1;
  if (entered >= 0) return entered == 1;
  bool ok = ::unshare(CLONE_NEWNS) == 0;
  if (!ok) {
    const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    ok = ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && detail::writeProcFile("/proc/self/setgroups", "deny") &&
         detail::writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") &&
         detail::writeProcFile("/proc/self/gid_map", "0 " + gid + " 1");
  }
  ok = ok && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  entered = ok ? 1 : 0;
  return ok;
}

// A mount over a folder for the life of the object.
class FolderMount {
public:
  // `folder` bound over itself read-only: its files stay readable.
  static FolderMount readOnly(const std::string& folder) {
    FolderMount m(folder);
    m.mounted_ = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (m.mounted_)
      m.ok_ = ::mount(nullptr, folder.c_str(), nullptr,
                      MS_REMOUNT | MS_BIND | MS_RDONLY | detail::lockedFlags(folder), nullptr) == 0;
    return m;
  }
  // An empty tmpfs of `bytes` over `folder` (its own files hidden meanwhile).
  static FolderMount smallTmpfs(const std::string& folder, std::size_t bytes) {
    FolderMount m(folder);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    m.mounted_ = m.ok_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    return m;
  }
  FolderMount(FolderMount&& other) noexcept
      : folder_(std::move(other.folder_)), mounted_(other.mounted_), ok_(other.ok_) {
    other.mounted_ = false;
  }
  FolderMount(const FolderMount&) = delete;
  FolderMount& operator=(const FolderMount&) = delete;
  FolderMount& operator=(FolderMount&&) = delete;
  ~FolderMount() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool ok() const { return ok_; }

private:
  explicit FolderMount(std::string folder) : folder_(std::move(folder)) {}
  std::string folder_;
  bool mounted_ = false;
  bool ok_ = false;
};

}  // namespace lexora::test
