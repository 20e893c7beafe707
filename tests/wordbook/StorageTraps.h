// Storage that refuses writes, for the tests of a wordbook on a full or
// read-only storage. Where the machine allows a mount namespace of the test
// process's own (root here), the real thing: a tiny tmpfs filled to its
// last byte, or a read-only bind mount, over one folder. The mounts are seen
// only by this process and the programs it starts, and end with it.
// Without that, a full storage is imitated by the file-size limit of the
// process (every write past it fails, as the engine's writes on a full
// storage do); `simulated()` says so, and a read-only storage is not
// available.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace lexora::test {

// Enters a mount namespace of its own (once per process) whose mounts
// do not reach the rest of the machine. False when not permitted.
inline bool privateMounts() {
  static const bool entered = [] {
    if (unshare(CLONE_NEWNS) != 0) return false;
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return entered;
}

// The files directly in `folder`, by name, with their bytes.
inline std::map<std::string, std::string> readFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ostringstream bytes;
    bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
    files[e.path().filename()] = bytes.str();
  }
  return files;
}

class FullStorage {
public:
  // Puts a tmpfs of `bytes` over `folder` (created when missing) holding
  // the folder's files, and fills the rest with a filler file.
  explicit FullStorage(const std::string& folder, std::size_t bytes = 128 * 1024) : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (!privateMounts()) {
      limitFileSize();
      return;
    }
    auto files = readFiles(folder);
    std::string size = "size=" + std::to_string(bytes);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      limitFileSize();
      return;
    }
    mounted_ = true;
    for (const auto& [name, content] : files) std::ofstream(folder + "/" + name, std::ios::binary) << content;
    std::ofstream filler(folder + "/filler", std::ios::binary);
    std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
    // The last partial block, byte by byte.
    filler.clear();
    while (filler.put('f') && filler.flush()) {
    }
  }
  ~FullStorage() {
    makeRoom();
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  FullStorage(const FullStorage&) = delete;
  FullStorage& operator=(const FullStorage&) = delete;

  bool simulated() const { return !mounted_; }
  // Space again: the filler goes (or the file-size limit is lifted).
  void makeRoom() {
    if (mounted_) std::filesystem::remove(folder_ + "/filler");
    if (limited_) {
      setrlimit(RLIMIT_FSIZE, &saved_);
      signal(SIGXFSZ, SIG_DFL);
      limited_ = false;
    }
  }

private:
  // Imitation: no file of this process may grow, so the engine's writes
  // fail (the signal a write past the limit raises is ignored).
  void limitFileSize() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, saved_.rlim_max};
    limited_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
  }

  std::string folder_;
  bool mounted_ = false;
  bool limited_ = false;
  rlimit saved_{};
};

class ReadOnlyStorage {
public:
  // Binds `folder` onto itself and makes that mount read-only.
  explicit ReadOnlyStorage(const std::string& folder) : folder_(folder) {
    if (!privateMounts()) return;
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    available_ = mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyStorage() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  ReadOnlyStorage(const ReadOnlyStorage&) = delete;
  ReadOnlyStorage& operator=(const ReadOnlyStorage&) = delete;

  bool available() const { return available_; }

private:
  std::string folder_;
  bool mounted_ = false;
  bool available_ = false;
};

}  // namespace lexora::test
