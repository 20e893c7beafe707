// The suggestion list: the settled selection counts one suggestion use and
// tells the owner; Enter tells it too; keys do nothing while it is empty.
#include <gtest/gtest.h>

#include "UiHandset.h"
#include "files/UsageStats.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/text.h"
#include "ui/SuggestionList.h"

namespace {

using namespace platform;
using namespace platform::controls;
using namespace lexora;
using uitest::Handset;

constexpr int kListId = 6003;

// Keeps notices in order of arrival. WM_COMMAND carries the control id in the low word of wParam
// and the notice code in the high word, so both must match or another sender's notice would be
// counted.
std::vector<uitest::Seen> notices(const Handset& h, unsigned code) {
  std::vector<uitest::Seen> out;
  for (const uitest::Seen& s : h.seenOf(WM_COMMAND))
    if (loWord(s.wParam) == kListId && hiWord(s.wParam) == code) out.push_back(s);
  return out;
}

// The count belongs to the whole program and outlives a test, so compare it with a value read
// beforehand, not with a fixed number.
int suggestUses() { return programStats().snapshot().suggest; }

class SuggestionListTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(list.create(handset.owner(), {0, 40, 100, 200}, kListId), kNoWindow);
    // Key presses name no window, so the list must hold the focus to receive them.
    setFocus(list.list());
  }
  // Declared before the list so that it is destroyed after it, while the list's windows still have
  // their platform.
  Handset handset{240, 320, 96};
  SuggestionList list;
};

TEST_F(SuggestionListTest, LayoutInsetsTheListInItsFrame) {
  EXPECT_EQ(getDlgCtrlId(list.list()), 1);
  // The frame is 100 by 160; one pixel goes at each side and two at top and bottom, giving 1 to 99
  // and 2 to 158.
  EXPECT_EQ(getParentRect(list.list()), (Rect{1, 2, 99, 158}));
  std::uint32_t style = getStyle(list.list());
  EXPECT_TRUE(style & LBS_DISABLENOSCROLL);
  EXPECT_TRUE(style & LBS_NOINTEGRALHEIGHT);
  EXPECT_TRUE(style & LBS_NOTIFY);
  list.layout({});  // hidden: an empty rectangle, and so an empty list
  EXPECT_TRUE(getParentRect(list.list()).empty());
  // Insetting a zero width by one pixel at both sides would give -2, so the width is checked as
  // well as the emptiness.
  EXPECT_GE(getParentRect(list.list()).width(), 0);
}

// In its 30 % of the page a word of ten letters and a four-character
// Chinese word show whole, on both screen classes, with the list's own font.
TEST(SuggestionListWidth, TenLettersAndFourCharactersFitOnBothScreens) {
  struct Screen { int width, height, dpi; };
  for (Screen screen : {Screen{240, 320, 96}, Screen{480, 640, 192}}) {
    Handset handset{screen.width, screen.height, screen.dpi};
    SuggestionList list;
    // Three tenths of the page is 72 pixels on the small screen and 144 on the big one.
    ASSERT_NE(list.create(handset.owner(), {0, 40, screen.width * 3 / 10, 200}, kListId), kNoWindow);
    gdi::Surface surface(8, 8);
    gdi::Dc dc(surface, {0, 0}, surface.bounds());
    dc.selectFont(list.font());
    for (std::u16string word : {u"dictionary", u"government", u"understand", u"restaurant", u"vocabulary",
                                u"中华人民", u"图书馆员"})
      EXPECT_LE(dc.textExtent(word).width, list.textWidth())
          << platform::text::toUtf8(word) << " at " << screen.width << "x" << screen.height;
  }
}

TEST_F(SuggestionListTest, KeysDoNothingWhileTheListIsEmpty) {
  for (unsigned vk : {VK_DOWN, VK_UP, VK_LEFT, VK_RIGHT, VK_RETURN}) handset.pressKey(vk);
  // Runs well past the 200 ms settling time, so a delayed notice would be caught too.
  pumpFor(400);
  EXPECT_TRUE(handset.seenOf(WM_COMMAND).empty());
  EXPECT_EQ(list.currentSelection(), -1);
}

TEST_F(SuggestionListTest, ASettledSelectionCountsOnceAndNotifiesWithTheContainer) {
  for (const char16_t* w : {u"apple", u"apply", u"apt"}) list.addString(w);
  int before = suggestUses();
  handset.pressKey(VK_DOWN);
  // Shorter than the settling time, so the second key arrives while the first selection is still
  // waiting.
  pumpFor(100);
  handset.pressKey(VK_DOWN);
  std::uint64_t last = nowMs();
  pumpFor(500);
  auto settled = notices(handset, SuggestionList::kSelectionSettled);
  ASSERT_EQ(settled.size(), 1u);
  // The wait restarts with the second key. Had the first key's wait run on, the notice would have
  // come at last + 100.
  EXPECT_EQ(settled[0].time, last + 200);
  EXPECT_EQ(settled[0].lParam, static_cast<LParam>(list.container()));
  EXPECT_EQ(suggestUses(), before + 1);
  EXPECT_EQ(list.rememberedSelection(), list.currentSelection());
  EXPECT_GE(list.currentSelection(), 0);
}

TEST_F(SuggestionListTest, EnterNotifiesWithCodeZeroAndIsNotHandedOn) {
  list.addString(u"apple");
  // The key brings its carriage return character along; the pair must still give a single notice.
  handset.pressKey(VK_RETURN, u'\r');
  auto entered = notices(handset, SuggestionList::kEnterTyped);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].lParam, 0);
}

TEST_F(SuggestionListTest, ResetEmptiesAndForgetsTheSelection) {
  list.addString(u"apple");
  handset.pressKey(VK_DOWN);
  list.reset();
  EXPECT_EQ(list.rememberedSelection(), -1);
  EXPECT_EQ(sendMessage(list.list(), LB_GETCOUNT, 0, 0), 0);
  // A list without a window must accept these calls and report no selection.
  SuggestionList never;
  EXPECT_EQ(never.currentSelection(), -1);
  never.addString(u"x");
  never.reset();
}

}  // namespace
