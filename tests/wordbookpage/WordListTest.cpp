// The word list on the headless display: pen gestures, the key table, the
// selection after deletions, painting of the visible rows only, the scroll
// indicator and the rows offered to automation.
#include <gtest/gtest.h>

#include "wordbook/WordRow.h"

#include <vector>

#include "ScreenFixture.h"
#include "resources/Resources.h"
#include "wordbook/WordList.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora::test {
namespace {

using namespace platform;

constexpr int kRowHeight = 40;
constexpr int kViewport = 400;  // ten rows exactly

// Low words of the WM_COMMAND messages the host received, oldest first. It is global because the
// window procedure is a plain function; SetUp empties it for each test.
std::vector<int> commands;

LResult hostProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_COMMAND) commands.push_back(static_cast<int>(loWord(w)));
  return defWindowProc(h, msg, w, l);
}

// A row that counts how often it is drawn.
class CountingRow : public ListRow {
public:
  CountingRow(int height, int* draws) : ListRow(height), draws_(draws) {}
  void draw(gdi::Dc& dc, const Rect& r) const override {
    ++*draws_;
    dc.fillRect(r, gdi::kBlack);
  }
  std::u16string itemText() const override { return u"x"; }

private:
  // The counter belongs to the test. draw() is const, yet can still raise the count through this
  // pointer.
  int* draws_;
};

// Puts one list of 480 x 400 pixels into a bare host window that records the commands the list
// sends to its parent. Rows are 40 pixels high, so offsets and row numbers can be worked out by
// hand.
class WordListTest : public ::testing::Test, public ScreenFixture {
protected:
  void SetUp() override {
    openScreen(Screen::Big);
    ASSERT_TRUE(registerClass({.name = "wordlist-host", .proc = hostProc, .background = 0xFFFFFF}));
    host_ = createWindow({.className = "wordlist-host", .style = WS_VISIBLE, .rect = {0, 60, 480, 60 + kViewport}});
    ASSERT_NE(list_.create(host_, {0, 0, 480, kViewport}, IDC_WORD_LIST), kNoWindow);
    list_.setIndicatorWidth(16);
    // The recorded commands and the meanings switch are shared by all tests in the process, so
    // both are set back here; the automation test leaves the switch off.
    commands.clear();
    setWordListMeaningsShown(true);
  }
  void TearDown() override { closeScreen(); }

  // Appends n word rows w0, w1 and so on, each with a two-line meaning, and on request the more
  // row at index n. The refresh and the pump let layout and painting finish before a test reads
  // offsets or pixels.
  void fill(int n, bool more = false) {
    for (int i = 0; i < n; ++i) {
      std::u16string word = u"w" + platform::text::toUtf16(std::to_string(i));
      list_.appendRow(std::make_unique<WordRow>(word, u"m<br/>" + word, kRowHeight, 24, 24));
    }
    if (more) list_.appendRow(WordRow::moreRow());
    list_.refresh(true);
    pumpFor(0);
  }
  // The middle of a row in client coordinates: rowTop counts from the start of the content, so the
  // scroll offset is taken off. Row 2 at offset 0 gives 80 + 20 = 100.
  Point rowPoint(int index) const {
    return {100, list_.rowTop(index) - list_.scrollOffset() + kRowHeight / 2};
  }
  std::u16string selectedWord() const { return list_.wordRow(list_.selectedIndex())->word(); }

  Hwnd host_{};
  WordList list_;
};

// A row shows the explanation lines of a stored meaning, never the "*"
// marker or the similar words after it.
TEST(WordRowMeaning, ExplanationLinesOnly) {
  struct Case { std::u16string trans, shown; };
  // Lines may be parted by a newline or by <br/>; they come out joined by one space, without the
  // blank that ended a stored line. A meaning that starts with the marker shows nothing.
  const Case cases[] = {
      {u"n. 斑马 \n* \nzebras", u"n. 斑马"},
      {u"n. 苹果 \nn. 苹果公司", u"n. 苹果 n. 苹果公司"},
      {u"vt. 浇水<br/>n. 水<br/>*<br/>waters", u"vt. 浇水 n. 水"},
      {u"*\nonly similar words", u""},
      {u"int. 你好", u"int. 你好"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(lexora::meaningFromTrans(c.trans), c.shown);
}

TEST_F(WordListTest, TapSelectsSecondTapOpensDragNeverOpens) {
  fill(30);
  tap(list_.window(), rowPoint(2));
  EXPECT_EQ(list_.selectedIndex(), 2);
  EXPECT_TRUE(list_.row(2)->selected());
  EXPECT_TRUE(commands.empty());

  tap(list_.window(), rowPoint(2));
  EXPECT_EQ(commands, std::vector<int>{res::IDC_WB_VIEW});
  commands.clear();

  // A tap on another row only moves the selection.
  tap(list_.window(), rowPoint(4));
  EXPECT_EQ(list_.selectedIndex(), 4);
  EXPECT_FALSE(list_.row(2)->selected());
  EXPECT_TRUE(commands.empty());

  // Pressing the selected row and dragging: the odd move events are skipped,
  // each even one scrolls by the pen's way since the last one used.
  Point p = rowPoint(4);
  // With the list at offset 0, the second move has travelled 20 pixels in all and gives offset 20.
  // The third is skipped, and the fourth adds the 30 pixels from -20 to -50, giving 50.
  press(list_.window(), p);
  move(list_.window(), {p.x, p.y - 10});
  EXPECT_EQ(list_.scrollOffset(), 0);
  move(list_.window(), {p.x, p.y - 20});
  EXPECT_EQ(list_.scrollOffset(), 20);
  move(list_.window(), {p.x, p.y - 30});
  move(list_.window(), {p.x, p.y - 50});
  EXPECT_EQ(list_.scrollOffset(), 50);
  release(list_.window(), {p.x, p.y - 50});
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(list_.selectedIndex(), 4);

  // Dragging down past the top stops at the top.
  press(list_.window(), {100, 100});
  // The second move is the one used: 200 pixels down from offset 50 would give -150, which is held
  // at 0.
  move(list_.window(), {100, 200});
  move(list_.window(), {100, 300});
  release(list_.window(), {100, 300});
  EXPECT_EQ(list_.scrollOffset(), 0);

  // A press below the last row selects nothing.
  list_.deleteRows(3, 27);
  list_.refresh(true);
  tap(list_.window(), {100, 300});
  EXPECT_EQ(list_.selectedIndex(), 2);
}

// One key press: the selection and offset before it, the key, and both values wanted after it. A
// selection of -1 means no row.
struct KeyCase {
  const char* name;
  int selected;
  int offset;
  unsigned vk;
  int wantSelected;
  int wantOffset;
};

TEST_F(WordListTest, KeyTable) {
  fill(30);  // 1200 pixels of content, 800 the largest offset
  // Down and up scroll just far enough to show the new row whole. From row 9 at offset 0, row 10
  // ends at 440, so the offset becomes 440 - 400 = 40; from row 10 at offset 410, row 9 starts at
  // 360. Left and right move the offset by 400 and the selection by nine rows, both held at the
  // ends, so row 20 at 600 goes to row 11 at 200. When the offset is already at its end, the
  // selection stays too.
  const KeyCase cases[] = {
      {"down without selection selects the first row", -1, 0, VK_DOWN, 0, 0},
      {"up on the first row clears the selection", 0, 0, VK_UP, -1, 0},
      {"up without selection does nothing", -1, 0, VK_UP, -1, 0},
      {"down inside the view does not scroll", 5, 0, VK_DOWN, 6, 0},
      {"down from the last visible row ends the new row at the bottom", 9, 0, VK_DOWN, 10, 40},
      {"down from a partly visible last row", 10, 20, VK_DOWN, 11, 80},
      {"down on the last row does nothing", 29, 800, VK_DOWN, 29, 800},
      {"up from the first visible row starts the new row at the top", 10, 400, VK_UP, 9, 360},
      {"up from a partly visible first row", 10, 410, VK_UP, 9, 360},
      {"up inside the view does not scroll", 12, 400, VK_UP, 11, 400},
      {"left at the top does nothing", 3, 0, VK_LEFT, 3, 0},
      {"left turns a page up", 20, 600, VK_LEFT, 11, 200},
      {"left stops at the top and the first row", 3, 100, VK_LEFT, 0, 0},
      {"right turns a page down", 2, 0, VK_RIGHT, 11, 400},
      {"right stops at the end and the last row", 25, 700, VK_RIGHT, 29, 800},
      {"right at the end does nothing", 25, 800, VK_RIGHT, 25, 800},
      {"right without selection only scrolls", -1, 0, VK_RIGHT, -1, 400},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one list, so each sets its own selection and offset and depends on no
    // earlier case.
    list_.select(c.selected);
    list_.setScrollOffset(c.offset);
    setFocus(list_.window());
    key(c.vk);
    EXPECT_EQ(list_.selectedIndex(), c.wantSelected);
    EXPECT_EQ(list_.scrollOffset(), c.wantOffset);
    // The flag kept in each row must agree with the list's index; a wanted -1 means that no row is
    // flagged.
    for (int i = 0; i < list_.rowCount(); ++i) ASSERT_EQ(list_.row(i)->selected(), i == c.wantSelected) << i;
  }
  EXPECT_TRUE(commands.empty());
  // The last case left no row selected, yet Enter still sends the view command, since the list has
  // rows. The page ignores that command when nothing is selected.
  key(VK_RETURN);
  EXPECT_EQ(commands, std::vector<int>{res::IDC_WB_VIEW});
}

TEST_F(WordListTest, EnterOnAnEmptyListSendsNothing) {
  setFocus(list_.window());
  key(VK_RETURN);
  key(VK_DOWN);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(list_.selectedIndex(), -1);
}

TEST_F(WordListTest, SelectionAfterDeleting) {
  fill(5, true);
  list_.select(5);  // the more row
  list_.deleteRows(5, 1);
  EXPECT_EQ(list_.selectedIndex(), 4) << "deleting the last row selects the one above";
  EXPECT_TRUE(list_.row(4)->selected());

  list_.select(1);
  list_.deleteRows(1, 1);
  EXPECT_EQ(list_.selectedIndex(), 1);
  EXPECT_EQ(selectedWord(), u"w2") << "the row that moved up takes the selection";

  // The selected row moves from index 1 to 0, and the selection follows the word, not the number.
  list_.deleteRows(0, 1);  // a row above the selection
  EXPECT_EQ(selectedWord(), u"w2");

  list_.deleteAllRows();
  EXPECT_EQ(list_.selectedIndex(), -1);
  EXPECT_EQ(list_.contentHeight(), 0);
  EXPECT_EQ(list_.scrollOffset(), 0);
}

TEST_F(WordListTest, PaintsOnlyTheRowsInView) {
  std::vector<int> draws(1000, 0);
  for (int i = 0; i < 1000; ++i) list_.appendRow(std::make_unique<CountingRow>(kRowHeight, &draws[i]));
  list_.refresh(true);
  list_.setScrollOffset(25 * kRowHeight + 10);  // rows 25 to 35 touch the viewport
  pumpFor(0);
  // Drops the draws of the first painting, so that the counts below belong to one full repaint.
  std::fill(draws.begin(), draws.end(), 0);
  invalidateRect(list_.window(), nullptr, false);
  pumpFor(0);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(draws[i], i >= 25 && i <= 35 ? 1 : 0) << i;
  // The view covers content pixels 1010 to 1410. Row 25 starts at 1000, so 10 pixels are hidden
  // above; row 35 ends at 1440, so 30 are hidden below.
  EXPECT_EQ(list_.firstVisible(), 25);
  EXPECT_EQ(list_.firstHiddenTop(), 10);
  EXPECT_EQ(list_.lastVisible(), 35);
  EXPECT_EQ(list_.lastHiddenBottom(), 30);
}

TEST_F(WordListTest, RowColoursAndTheIndicator) {
  fill(3);
  list_.select(1);
  EXPECT_FALSE(list_.indicatorShown()) << "the content fits";
  EXPECT_EQ(pixelAt(list_.window(), {5, kRowHeight + 5}), gdi::rgb(223, 238, 251));
  EXPECT_EQ(pixelAt(list_.window(), {5, 5}), gdi::kWhite);
  // The last pixel line of a row is a separator in its own colour, hence y = 39 and not the white
  // of the row.
  EXPECT_EQ(pixelAt(list_.window(), {5, kRowHeight - 1}), gdi::rgb(240, 248, 255));
  EXPECT_EQ(pixelAt(list_.window(), {470, 300}), gdi::kWhite) << "below the last row";

  list_.deleteAllRows();
  // 30 rows make 1200 pixels against a view of 400, so the indicator appears. It takes the right
  // 16 pixels, from x = 464, which puts x = 470 on it and x = 462 on the rows.
  fill(30);
  EXPECT_TRUE(list_.indicatorShown());
  EXPECT_EQ(pixelAt(list_.window(), {470, 300}), gdi::rgb(160, 160, 160)) << "the track";
  EXPECT_EQ(pixelAt(list_.window(), {470, 5}), gdi::rgb(176, 224, 230)) << "the thumb at the top";
  EXPECT_EQ(pixelAt(list_.window(), {462, kRowHeight - 1}), gdi::rgb(240, 248, 255)) << "rows stop at the track";

  // Dragging the thumb to the bottom scrolls the list to its end.
  Hwnd indicator = list_.indicator().window();
  Rect thumb = list_.indicator().thumbRect();
  press(indicator, {8, thumb.top + 5});
  move(indicator, {8, thumb.top + 100});
  EXPECT_GT(list_.scrollOffset(), 0);
  EXPECT_EQ(list_.scrollOffset(), list_.indicator().position());
  // The pen leaves the window at the bottom, but the offset stops at 1200 - 400 = 800, where row
  // 20 is the first in view.
  move(indicator, {8, kViewport + 50});
  release(indicator, {8, kViewport + 50});
  EXPECT_EQ(list_.scrollOffset(), 800);
  EXPECT_EQ(list_.firstVisible(), 20);
  EXPECT_EQ(pixelAt(indicator, {8, kViewport - 2}), gdi::rgb(176, 224, 230)) << "the thumb at the bottom";
}

TEST_F(WordListTest, OffersItsRowsToAutomation) {
  fill(2, true);
  list_.select(1);
  // The answer gives the selected index, then one line per row with a tab before the meaning, and
  // ends with a lone dot. The more row has only its text. Turning meanings off drops the tab and
  // the meaning without refilling the list.
  EXPECT_EQ(automation::runCommand("items 6020"), "ok selected=1\nw0\tm w0\nw1\tm w1\n查看更多单词\n.\n");
  setWordListMeaningsShown(false);
  EXPECT_EQ(automation::runCommand("items 6020"), "ok selected=1\nw0\nw1\n查看更多单词\n.\n");
}

}  // namespace
}  // namespace lexora::test
