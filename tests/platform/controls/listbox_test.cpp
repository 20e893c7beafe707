// The "LISTBOX" window: its messages, keys, pen, scroll bar, notifications
// and what automation's `items` sees.
#include "controls_test_support.h"

#include "platform/automation.h"

using namespace platform;
using namespace platform::controls;
using namespace ctltest;

namespace {

// Each test makes its control with list() and then drives it by messages, keys or pen strokes.
// cur() and item() read the state back, and count() from the shared fixture tells how many notices
// reached the parent since list() returned.
class List : public ControlTest {
protected:
  // The rows read "worda", "wordb" and so on, one letter further each time; 30 rows end at
  // "word~". Focus is set before the notices are cleared, so a count in a test starts from zero
  // and holds nothing from the set-up.
  Hwnd list(std::uint32_t style = LBS_NOTIFY | WS_VSCROLL, int rows = 0) {
    Hwnd l = control(kListBoxClass, style, {10, 10, 130, 110}, 6003);
    for (int i = 0; i < rows; ++i) add(l, u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    setFocus(l);
    notices.clear();
    return l;
  }
  LResult add(Hwnd l, const std::u16string& t) { return sendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LParam>(t.c_str())); }
  LResult cur(Hwnd l) { return sendMessage(l, LB_GETCURSEL, 0, 0); }
  // LB_GETTEXTLEN leaves out the closing zero, hence the + 1; the second resize cuts the buffer to
  // the length LB_GETTEXT reports. The row must exist: LB_ERR is negative and would turn into a
  // huge size here.
  std::u16string item(Hwnd l, int i) {
    std::u16string buf(static_cast<std::size_t>(sendMessage(l, LB_GETTEXTLEN, i, 0)) + 1, u'\0');
    buf.resize(static_cast<std::size_t>(sendMessage(l, LB_GETTEXT, i, reinterpret_cast<LParam>(buf.data()))));
    return buf;
  }
};

TEST_F(List, ItemMessagesKeepRowsAndSelectionInStep) {
  Hwnd l = list(0);
  EXPECT_EQ(add(l, u"苹果"), 0);
  EXPECT_EQ(add(l, u"banana"), 1);
  const std::u16string first = u"apple";
  EXPECT_EQ(sendMessage(l, LB_INSERTSTRING, 0, reinterpret_cast<LParam>(first.c_str())), 0);
  // Index 9 lies past the end of three rows. It is refused rather than appended, so the count
  // below stays 3.
  EXPECT_EQ(sendMessage(l, LB_INSERTSTRING, 9, reinterpret_cast<LParam>(first.c_str())), LB_ERR);
  EXPECT_EQ(sendMessage(l, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(item(l, 1), u"苹果");
  EXPECT_EQ(sendMessage(l, LB_GETTEXTLEN, 5, 0), LB_ERR);
  EXPECT_EQ(sendMessage(l, LB_SETCURSEL, 2, 0), 2);
  // The reply is the number of rows left. Row 2 is selected, and taking out row 0 moves it up to
  // 1.
  EXPECT_EQ(sendMessage(l, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(cur(l), 1) << "the selection follows its row";
  sendMessage(l, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(cur(l), LB_ERR) << "and goes with it";
  EXPECT_EQ(sendMessage(l, LB_SETCURSEL, 7, 0), LB_ERR);
  sendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(sendMessage(l, LB_GETCOUNT, 0, 0), 0);
  EXPECT_GT(sendMessage(l, LB_GETITEMHEIGHT, 0, 0), 0);
  EXPECT_EQ(count(LBN_SELCHANGE), 0) << "the program's own changes are not reported";
}

TEST_F(List, KeysMoveTheSelectionScrollAndNotify) {
  Hwnd l = list(LBS_NOTIFY | WS_VSCROLL, 20);
  key(VK_DOWN);
  EXPECT_EQ(cur(l), 0);
  key(VK_DOWN);
  key(VK_RIGHT);
  EXPECT_EQ(cur(l), 2);
  key(VK_UP);
  EXPECT_EQ(cur(l), 1);
  key(VK_END);
  EXPECT_EQ(cur(l), 19);
  // Whole rows that fit in the client area. With the last of 20 rows at the bottom, the top row is
  // 20 - page.
  int page = getClientRect(l).height() / static_cast<int>(sendMessage(l, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(sendMessage(l, LB_GETTOPINDEX, 0, 0), 20 - page) << "the selected row is shown";
  key(VK_DOWN);
  EXPECT_EQ(cur(l), 19);
  // The five are 0, 1, 2, 1 and 19; the second Down at row 19 changes nothing.
  EXPECT_EQ(count(LBN_SELCHANGE), 5) << "one notice per change, none at the end";
  // The search starts after the selected row 19 and wraps round to row 0.
  type(u"w");
  EXPECT_EQ(cur(l), 0) << "a typed letter finds the next row starting with it";
}

TEST_F(List, EmptyListTakesKeysWithoutSelecting) {
  Hwnd l = list();
  key(VK_DOWN);
  key(VK_END);
  EXPECT_EQ(cur(l), LB_ERR);
  EXPECT_EQ(count(LBN_SELCHANGE), 0);
}

// The selection must still move without LBS_NOTIFY; the style governs only the report.
TEST_F(List, WithoutNotifyStyleNothingIsReported) {
  Hwnd l = list(WS_VSCROLL, 3);
  key(VK_DOWN);
  EXPECT_EQ(cur(l), 0);
  EXPECT_EQ(count(LBN_SELCHANGE), 0);
}

TEST_F(List, PenSelectsRowsAndTheBarPagesAndDrags) {
  Hwnd l = list(LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 30);
  int ih = static_cast<int>(sendMessage(l, LB_GETITEMHEIGHT, 0, 0));
  // One and a half row heights down is the middle of row 1.
  tap(l, {5, ih + ih / 2});
  EXPECT_EQ(cur(l), 1);
  EXPECT_EQ(count(LBN_SELCHANGE), 1);
  // The selection follows the pen: pressed in row 0, let go at three and a half heights, so row 3.
  drag(l, {5, ih / 2}, {5, 3 * ih + ih / 2});
  EXPECT_EQ(cur(l), 3);
  Rect r = getClientRect(l);
  // Two pixels in from the corner is on the bar below the thumb, which pages down.
  tap(l, {r.right - 2, r.bottom - 2});
  int paged = static_cast<int>(sendMessage(l, LB_GETTOPINDEX, 0, 0));
  EXPECT_GT(paged, 0);
  EXPECT_EQ(cur(l), 3) << "the bar scrolls without selecting";
  // The thumb starts about paged/30 of the way down, and the extra pixel puts the press inside it.
  // The release is 40 pixels below the list, so the position has to stop at the last full page.
  drag(l, {r.right - 2, 1 + (r.height() * paged) / 30}, {r.right - 2, r.bottom + 40});
  EXPECT_EQ(sendMessage(l, LB_GETTOPINDEX, 0, 0), 30 - r.height() / ih) << "dragging the thumb to the end";
}

TEST_F(List, AutomationItemsShowsRowsAndSelection) {
  Hwnd l = list(LBS_NOTIFY, 2);
  sendMessage(l, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(automation::runCommand("items 6003"), "ok selected=1\nworda\nwordb\n.\n");
  // rfind with position 0 tests only the start of the reply, so this reads "begins with error".
  EXPECT_EQ(automation::runCommand("items 4242").rfind("error", 0), 0u);
}

TEST_F(List, RowsAreBounded) {
  Hwnd l = list(0);
  std::u16string big(kMaxListItemText + 100, u'x');
  // The text is cut at the limit: the row is still added, and the 100 characters beyond it are
  // dropped.
  add(l, big);
  EXPECT_EQ(sendMessage(l, LB_GETTEXTLEN, 0, 0), static_cast<LResult>(kMaxListItemText));
}

}  // namespace
