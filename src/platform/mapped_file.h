// A read-only file seen as memory: the whole file (up to a limit) mapped
// once, so that a reader that jumps about in it, as the dictionary does for
// every keystroke, pays no system call per read.
//
// Only regular files are taken, and the file is opened without blocking: a
// FIFO or a device node in its place fails at once instead of hanging the
// caller. A mapped file that shrinks while it is mapped (another program
// truncating it) would end the process on the first read past its new end;
// here such pages read as zero bytes instead.
//
// Any thread may read the bytes; open and close belong to the owner.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::fs {

class MappedFile {
public:
  MappedFile() = default;
  ~MappedFile() { close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the first `limit` bytes of the file at `path` (all of a smaller
  // file). False, and an empty view, when it is no regular file or cannot be
  // opened or mapped.
  bool open(std::string_view path, std::size_t limit);
  void close();

  bool isOpen() const { return open_; }
  const char* data() const { return data_; }
  // The bytes mapped (at most the limit given to open).
  std::size_t size() const { return size_; }
  // The file's size when it was opened.
  std::size_t fileSize() const { return fileSize_; }
  std::string_view bytes() const { return {data_, size_}; }

private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t fileSize_ = 0;
  int slot_ = -1;  // the guard's record of this mapping
  bool open_ = false;
};

}  // namespace platform::fs
