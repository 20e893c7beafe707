#include "platform/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/fs.h"

namespace platform::fs {
namespace {

// ---- The guard: pages of a mapped file that vanished read as zeros.
//
// Reading a mapped page beyond the file's current end raises SIGBUS. The
// handler looks the address up among the mappings made here; for one of
// them it puts a page of zeros in place of the lost one and lets the read
// run again. Any other SIGBUS goes on to the handler that was there before.

constexpr int kGuardSlots = 32;

struct GuardSlot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> taken{false};
};

GuardSlot gSlots[kGuardSlots];
std::uintptr_t gPageSize = 4096;
struct sigaction gPrevious {};

bool replaceWithZeros(std::uintptr_t address) {
  for (GuardSlot& s : gSlots) {
    std::uintptr_t b = s.begin.load(std::memory_order_acquire);
    if (b == 0 || address < b || address >= s.end.load(std::memory_order_acquire)) continue;
    void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
    void* zeros = ::mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return zeros != MAP_FAILED;
  }
  return false;
}

void onBusError(int sig, siginfo_t* info, void* context) {
  if (info && replaceWithZeros(reinterpret_cast<std::uintptr_t>(info->si_addr))) return;
  if (gPrevious.sa_flags & SA_SIGINFO) {
    if (gPrevious.sa_sigaction) {
      gPrevious.sa_sigaction(sig, info, context);
      return;
    }
  } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    gPrevious.sa_handler(sig);
    return;
  }
  // Nobody else handles it: the default action, when the read runs again.
  ::signal(SIGBUS, SIG_DFL);
}

void installGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0) gPageSize = static_cast<std::uintptr_t>(page);
    struct sigaction sa {};
    sa.sa_sigaction = onBusError;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGBUS, &sa, &gPrevious);
  });
}

int takeSlot(const char* data, std::size_t size) {
  for (int i = 0; i < kGuardSlots; ++i) {
    bool expected = false;
    if (!gSlots[i].taken.compare_exchange_strong(expected, true)) continue;
    gSlots[i].end.store(reinterpret_cast<std::uintptr_t>(data) + size, std::memory_order_release);
    gSlots[i].begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
    return i;
  }
  return -1;
}

void freeSlot(int i) {
  if (i < 0) return;
  gSlots[i].begin.store(0, std::memory_order_release);
  gSlots[i].end.store(0, std::memory_order_release);
  gSlots[i].taken.store(false);
}

}  // namespace

// Opened without blocking and checked to be a regular file before it is
// mapped. The descriptor is closed at once: the mapping keeps the file.
// Without a free guard slot the file is not mapped (a lost page could then
// end the process).
bool MappedFile::open(std::string_view path, std::size_t limit) {
  close();
  int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0;
  std::size_t fileSize = ok ? static_cast<std::size_t>(st.st_size) : 0;
  std::size_t size = fileSize < limit ? fileSize : limit;
  void* map = nullptr;
  if (ok && size > 0) {
    installGuard();
    map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ok = map != MAP_FAILED;
  }
  ::close(fd);
  if (!ok) return false;
  if (size > 0) {
    slot_ = takeSlot(static_cast<const char*>(map), size);
    if (slot_ < 0) {
      ::munmap(map, size);
      return false;
    }
    data_ = static_cast<const char*>(map);
  }
  size_ = size;
  fileSize_ = fileSize;
  open_ = true;
  return true;
}

void MappedFile::close() {
  freeSlot(slot_);
  if (data_) ::munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  fileSize_ = 0;
  slot_ = -1;
  open_ = false;
}

}  // namespace platform::fs
