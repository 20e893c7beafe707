// The bounded buffer: nothing past the limit, storage never larger than it,
// a refused append remembered until the buffer is cleared.
#include "platform/bounded_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::BoundedBuffer;

// Pins down how the buffer takes, refuses and drops bytes. An append goes in whole or not at all,
// and a refusal leaves the contents and later appends that fit unharmed. clear and consume keep
// the storage, while release gives it back and makes data() null again.
TEST(BoundedBuffer, AppendsUpToTheLimitAndRefusesAWholePartPastIt) {
  BoundedBuffer b(10);
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_TRUE(b.append("abcdef"));
  EXPECT_FALSE(b.append("ghijk"));  // 11 bytes: nothing of it goes in
  EXPECT_EQ(b.view(), "abcdef");
  EXPECT_TRUE(b.overflowed());
  EXPECT_TRUE(b.append("ghij"));    // exactly the limit fits
  EXPECT_EQ(b.view(), "abcdefghij");
  // All 10 bytes are in use and capacity may not exceed 10, so the terminator at index 10 is not
  // counted in capacity().
  EXPECT_EQ(b.data()[b.size()], '\0');
  EXPECT_LE(b.capacity(), b.limit());
  EXPECT_TRUE(b.overflowed()) << "remembered until cleared";
  b.clear();
  EXPECT_FALSE(b.overflowed());
  EXPECT_TRUE(b.empty());
  EXPECT_NE(b.data(), nullptr) << "clearing keeps the storage";
}

TEST(BoundedBuffer, GrowsByDoublingButNeverPastTheLimit) {
  BoundedBuffer b(1000);
  std::size_t last = 0;
  int growths = 0;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(b.append("x"));
    // Doubling from 1 to 512 gives ten sizes and the last step stops at 1000, which makes the 11
    // allowed below.
    if (b.capacity() != last) ++growths, last = b.capacity();
  }
  EXPECT_EQ(b.capacity(), 1000u);
  EXPECT_LE(growths, 11) << "a byte at a time must not copy the buffer every time";
  EXPECT_FALSE(b.append("x"));
}

TEST(BoundedBuffer, ResizeZeroesNewBytesAndConsumeDropsTheFront) {
  BoundedBuffer b(16);
  ASSERT_TRUE(b.append("hello"));
  ASSERT_TRUE(b.resize(8));
  EXPECT_EQ(std::string(b.data(), b.size()), std::string("hello\0\0\0", 8));
  EXPECT_FALSE(b.resize(17));
  EXPECT_EQ(b.size(), 8u);
  ASSERT_TRUE(b.resize(5));
  b.consume(2);
  EXPECT_EQ(b.view(), "llo");
  // Asking for more than the 3 bytes left empties the buffer.
  b.consume(99);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(b.data()[0], '\0');
  b.release();
  EXPECT_EQ(b.data(), nullptr);
}

}  // namespace
