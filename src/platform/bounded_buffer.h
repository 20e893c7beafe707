// A byte buffer that grows up to a fixed limit and never past it.
//
// Whatever collects bytes from outside (an answer from a server, a page
// built from one, the answers waiting for an automation client) keeps them
// in one of these, so that the limit is checked in one place. An append that
// would pass the limit adds nothing and says so; the buffer remembers it
// (`overflowed`) so that a caller writing many parts can check once at the
// end. Storage doubles as it grows, up to the limit, and is kept when the
// buffer is cleared. The bytes are always followed by a zero byte.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace platform {

class BoundedBuffer {
public:
  explicit BoundedBuffer(std::size_t limit) : limit_(limit) {}
  BoundedBuffer(BoundedBuffer&&) = default;
  BoundedBuffer& operator=(BoundedBuffer&&) = default;

  std::size_t limit() const { return limit_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  // The bytes, then a zero byte; null while no storage was had (before the
  // first growth, after release, or when memory ran out).
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::string_view view() const { return data_ ? std::string_view(data_.get(), size_) : std::string_view(); }
  operator std::string_view() const { return view(); }

  // Makes room for `bytes` (and the zero after them), keeping the contents.
  // False, nothing changed, past the limit or when memory runs out.
  bool reserve(std::size_t bytes);
  // Appends all of `bytes`, or nothing when they would pass the limit or
  // memory runs out; then overflowed() turns true.
  bool append(std::string_view bytes);
  BoundedBuffer& operator+=(std::string_view bytes) {
    append(bytes);
    return *this;
  }
  BoundedBuffer& operator+=(char c) { return *this += std::string_view(&c, 1); }
  // True once an append was refused, until clear().
  bool overflowed() const { return overflowed_; }
  // Sets the size (within the limit); bytes that come new are zeros.
  bool resize(std::size_t bytes);
  // Drops the first `bytes` bytes.
  void consume(std::size_t bytes);
  // Empties the buffer and forgets a refused append; the storage stays.
  void clear();
  // Empties the buffer and frees its storage.
  void release();

private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t limit_;
  bool overflowed_ = false;
};

}  // namespace platform
