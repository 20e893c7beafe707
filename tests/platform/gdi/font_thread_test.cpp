// The font engine is shared by every thread that measures or draws text.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/gdi.h"

namespace {

using namespace platform;
using namespace platform::gdi;

// Draws the text with a font size of its own and returns the surface.
Surface render(const std::u16string& text, int pixelSize) {
  Surface s(160, 120, kWhite);
  Dc dc(s, {0, 0}, s.bounds());
  dc.selectFont(Font(pixelSize, pixelSize % 2 ? Weight::Bold : Weight::Normal));
  Rect r{0, 0, 160, 120};
  dc.drawText(text, r, DT_WORDBREAK);
  return s;
}

bool samePixels(const Surface& a, const Surface& b) {
  return a.size() == b.size() && std::equal(a.data(), a.data() + a.width() * a.height(), b.data());
}

// Threads that draw at different sizes at the same time (so the cache
// fills and evicts under them) get exactly what one thread alone gets.
TEST(FontThreads, ConcurrentDrawingGivesTheSamePixels) {
  const std::u16string text = u"正在接收服务器数据 receiving /rɪˈsiːvɪŋ/";
  std::vector<Surface> expected;
  for (int size = 10; size < 14; ++size) expected.push_back(render(text, size));
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 30; ++round) {
        int k = (t + round) % 4;
        if (!samePixels(render(text, 10 + k), expected[k])) ++mismatches[t];
        if (round % 10 == 0) useFontFiles(defaultFontFiles());  // empties the cache under the others
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
