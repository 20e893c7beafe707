// Renders from the worker and the window thread at once, as the program
// does: no render may see another half done, and a handed-over page stays
// whole however soon the next render runs.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "render/PageRenderer.h"

namespace lexora {
namespace {

TEST(PageHandOver, RendersFromTwoThreadsNeverOverlap) {
  PageRenderer renderer;
  const std::string reply =
      "<lexordict><return-phrase>net</return-phrase><custom-translation><translation><content>"
      "n. 网</content></translation></custom-translation></lexordict>";
  std::atomic<bool> bad = false;
  std::thread worker([&] {
    for (int i = 0; i < 2000; ++i) {
      renderer.renderSearchReply(reply.c_str());
      const std::string copy = renderer.pageHtml();
      if (copy.find("<h3>net</h3>") == std::string::npos &&
          copy.find("<h3>local</h3>") == std::string::npos)
        bad = true;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    renderer.renderLocalEntry(u"n. 本地", u"local");
    auto guard = renderer.lock();
    std::string phrase = renderer.currentPhrase();
    std::string page = renderer.pageHtml();
    if (page.find("<h3>" + phrase + "</h3>") == std::string::npos) bad = true;
  }
  worker.join();
  EXPECT_FALSE(bad);
}

}  // namespace
}  // namespace lexora
