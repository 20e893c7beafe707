// The phonetic row as a user reads it, on both screens: in the offline
// entry, the online entry and the wordbook's detail view each phonetic
// picture is drawn exactly as the installed bitmap of the screen's set (no
// stretching), its letters as tall as the headword's, starting where the
// headword starts (the entry pages) or standing on its baseline (the
// detail view, where both share a line).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "journey/Checks.h"
#include "support/ReferenceServer.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;

// A run of inked columns in a band of the screen and the rows its ink
// spans: one letter of the headword or one phonetic picture's character.
struct Glyph {
  int left = 0, right = 0, top = 0, bottom = 0;
  int height() const { return bottom - top + 1; }
};

// Dark pixels: the headword (navy or black) and the phonetic ink (#444),
// not the page's pale blues.
bool inked(const Picture& p, int x, int y) {
  platform::gdi::Color c = p.at(x, y);
  return c.r < 128 && c.g < 128 && c.b < 128;
}

// The letters in `band`, left to right (columns without ink separate them).
std::vector<Glyph> glyphsIn(const Picture& p, const platform::Rect& band) {
  std::vector<Glyph> out;
  bool open = false;
  for (int x = band.left; x < band.right; ++x) {
    int top = -1, bottom = -1;
    for (int y = band.top; y < band.bottom; ++y)
      if (inked(p, x, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    if (top < 0) {
      open = false;
      continue;
    }
    if (!open) out.push_back({x, x, top, bottom});
    open = true;
    Glyph& g = out.back();
    g.right = x;
    g.top = std::min(g.top, top);
    g.bottom = std::max(g.bottom, bottom);
  }
  return out;
}

class PhoneticJourney : public ::testing::TestWithParam<Screen> {
protected:
  // The installed picture of one character in the screen's own set.
  Picture installed(Handset& h, int code) {
    const bool big = GetParam().width > 320;
    return Picture::load(h.programFolder() + (big ? "/img/fonts/big/" : "/img/fonts/") + std::to_string(code) +
                         ".png");
  }

  // Finds "[bʊk]" drawn from the installed pictures inside `area`: the
  // bracket and the k at their own size. Returns the k's place.
  Picture::Found findRow(Handset& h, const Picture& shot, const platform::Rect& area, Picture::Found& bracket) {
    Picture open = installed(h, '['), k = installed(h, 'k');
    EXPECT_FALSE(open.empty() || k.empty()) << "the screen's phonetic set is installed";
    bracket = shot.find(open, area);
    Picture::Found found = shot.find(k, area);
    EXPECT_EQ(found.width, k.width()) << "the k is drawn at the size of its bitmap";
    EXPECT_EQ(bracket.width, open.width()) << "the bracket is drawn at the size of its bitmap";
    return found;
  }

  // The letters of "book" (the headword) and of "[bʊk]" (the phonetic) on
  // an entry page: headword letters are the last four in the rows above
  // the phonetic row, which starts where the headword starts.
  void checkEntryPage(Handset& h, const char* what) {
    SCOPED_TRACE(what);
    auto view = h.control(6002);
    ASSERT_TRUE(view);
    Picture shot = h.screenshot();
    const platform::Rect area{view->left, view->top, view->right, view->bottom};
    Picture::Found bracket;
    Picture::Found k = findRow(h, shot, area, bracket);
    ASSERT_GE(k.x, 0);
    ASSERT_GE(bracket.x, 0);
    std::vector<Glyph> row = glyphsIn(shot, {bracket.x, k.y, view->right, k.y + k.height});
    std::vector<Glyph> head = glyphsIn(shot, {view->left + 2, view->top + 2, view->right, k.y});
    ASSERT_GE(row.size(), 5u);
    ASSERT_GE(head.size(), 4u);
    const Glyph &headB = head[head.size() - 4], &headO = head[head.size() - 3], &headK = head.back();
    // "[", "b", "ʊ", "k", "]".
    EXPECT_LE(std::abs(row[0].left - headB.left), 1) << "the phonetic starts where the headword starts";
    EXPECT_LE(std::abs(row[3].height() - headK.height()), 1) << "k as tall as the headword's k";
    EXPECT_LE(std::abs(row[2].height() - headO.height()), 1) << "x-height of the headword";
  }
};

TEST_P(PhoneticJourney, CrispAlignedAndAsTallAsTheTextInEveryView) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("book"));
  checkEntryPage(h, "offline entry");

  ASSERT_TRUE(h.key("Return"));
  ASSERT_TRUE(h.waitUntil([&] { return h.html(6002).find("app:fy:LX_speech") != std::string::npos; }));
  ASSERT_TRUE(h.waitUntilSettled());
  checkEntryPage(h, "online entry");

  // The word detail view: the word and its phonetic on one line.
  ASSERT_TRUE(h.ok("menu 32867"));  // 添加到单词本
  ASSERT_TRUE(h.openFirstWordbookRow());
  auto view = h.control(6030);
  ASSERT_TRUE(view);
  Picture shot = h.screenshot();
  Picture::Found bracket;
  Picture::Found k = findRow(h, shot, {view->left, view->top, view->right, view->bottom}, bracket);
  ASSERT_GE(k.x, 0);
  std::vector<Glyph> line = glyphsIn(shot, {view->left + 2, k.y, view->right - 2, k.y + k.height});
  ASSERT_GE(line.size(), 9u) << "book [bʊk]";
  const Glyph &wordK = line[3], &wordO = line[1], &phoneticK = line[7], &phoneticU = line[6];
  EXPECT_LE(std::abs(phoneticK.bottom - wordK.bottom), 1) << "on the word's baseline";
  EXPECT_LE(std::abs(phoneticK.height() - wordK.height()), 1) << "k as tall as the word's k";
  EXPECT_LE(std::abs(phoneticU.height() - wordO.height()), 1) << "x-height of the word";
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneticJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
