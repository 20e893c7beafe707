/*
 * Keeps size_ within capacity_ and capacity_ within limit_. Growth goes through reserve, which
 * swaps in a new block only once it is filled, so a failure leaves the contents alone. Pointers
 * and views taken before a growth go stale.
 */
#include "platform/bounded_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

// Doubling (capped at the limit) keeps a buffer fed a byte at a time from
// being copied over and over; the new storage is zeroed past the contents.
bool BoundedBuffer::reserve(std::size_t bytes) {
  if (bytes > limit_) return false;
  // Without storage even a request for 0 bytes allocates, so the callers can write the closing
  // zero.
  if (data_ && bytes <= capacity_) return true;
  const std::size_t grown = std::max(bytes, std::min(2 * capacity_, limit_));
  std::unique_ptr<char[]> fresh(new (std::nothrow) char[grown + 1]);
  if (!fresh) return false;
  if (size_ > 0) std::memcpy(fresh.get(), data_.get(), size_);
  std::memset(fresh.get() + size_, 0, grown - size_ + 1);
  data_ = std::move(fresh);
  capacity_ = grown;
  return true;
}

bool BoundedBuffer::append(std::string_view bytes) {
  // size_ never passes limit_, so the subtraction cannot wrap, whereas a sum with a huge size
  // could.
  if (bytes.size() > limit_ - size_ || !reserve(size_ + bytes.size())) {
    overflowed_ = true;
    return false;
  }
  if (!bytes.empty()) std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
  data_[size_] = '\0';
  return true;
}

bool BoundedBuffer::resize(std::size_t bytes) {
  if (!reserve(bytes)) return false;
  if (bytes > size_) std::memset(data_.get() + size_, 0, bytes - size_);
  size_ = bytes;
  data_[size_] = '\0';
  return true;
}

void BoundedBuffer::consume(std::size_t bytes) {
  bytes = std::min(bytes, size_);
  if (bytes == 0) return;
  // The ranges may overlap, which memcpy does not allow.
  std::memmove(data_.get(), data_.get() + bytes, size_ - bytes);
  size_ -= bytes;
  data_[size_] = '\0';
}

void BoundedBuffer::clear() {
  size_ = 0;
  overflowed_ = false;
  if (data_) data_[0] = '\0';
}

void BoundedBuffer::release() {
  data_.reset();
  size_ = capacity_ = 0;
  overflowed_ = false;
}

}  // namespace platform
