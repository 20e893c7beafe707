// The framed edit box and the search box: limits, the first tap's select
// all, the settle notice, Enter and the query button, and the text menu
// with its enable table and commands (driven by a real tap-and-hold).
#include <gtest/gtest.h>

#include <string>

#include "TextMenuDriver.h"
#include "UiHandset.h"
#include "platform/controls.h"
#include "platform/shell.h"
#include "ui/FramedEdit.h"
#include "ui/SearchBox.h"
#include "ui/TextMenu.h"
#include "ui/UiMessages.h"

namespace {

using namespace platform;
using namespace platform::controls;
using namespace lexora;
using uitest::Handset;
using uitest::holdAndChoose;

const Rect kBoxRect{10, 10, 230, 40};

struct Selection {
  std::uint32_t start = 0, end = 0;
};
// An equal start and end means a bare caret with nothing selected.
Selection selectionOf(Hwnd edit) {
  Selection s;
  sendMessage(edit, EM_GETSEL, reinterpret_cast<WParam>(&s.start), reinterpret_cast<LParam>(&s.end));
  return s;
}

class TextBoxTest : public ::testing::Test {
protected:
  // The boxes share one text menu, so it has to be filled before the first hold of a test and is
  // released after the last.
  void SetUp() override { fillTextMenu(); }
  void TearDown() override { releaseTextMenu(); }
  Handset handset{240, 320, 96};
};

// ---- Framed edit box ------------------------------------------------------------

TEST_F(TextBoxTest, FramedEditLayoutFillsTheFrameOrCentresTheInnerHeight) {
  FramedEdit edit;
  ASSERT_NE(edit.create(handset.owner(), kBoxRect, 77, true), kNoWindow);
  EXPECT_EQ(getDlgCtrlId(edit.container()), 77);
  EXPECT_EQ(getDlgCtrlId(edit.edit()), 1);
  // The box is 220 by 30. With no inner height set, the edit fills it up to a margin of two pixels
  // on every side.
  EXPECT_EQ(getParentRect(edit.edit()), (Rect{2, 2, 218, 28}));
  edit.setInnerHeight(20);
  edit.layout({0, 0, 100, 40});
  EXPECT_EQ(getParentRect(edit.edit()), (Rect{2, 11, 98, 29}));  // top (40 - 20) / 2 + 1, 18 high
}

// Two limits differ by one: typing stops at 1024 units, while getText returns at most 1023.
TEST_F(TextBoxTest, FramedEditTakes1024AndHandsOver1023) {
  FramedEdit edit;
  edit.create(handset.owner(), kBoxRect, 77, false);
  edit.setText(std::u16string(2000, u'a'));  // a program's own text is not held to the limit
  EXPECT_EQ(edit.getText().size(), 1023u);
  edit.setText(u"");
  setFocus(edit.edit());
  queueText(std::u16string(1030, u'b'));
  pumpPending();
  // Six of the 1030 typed characters are refused. The window is read directly because getText
  // would cut the result to 1023 and hide the typing limit.
  EXPECT_EQ(getWindowText(edit.edit()).size(), 1024u);
}

TEST_F(TextBoxTest, TheFirstTapAfterGainingTheFocusSelectsEverything) {
  FramedEdit edit;
  edit.create(handset.owner(), kBoxRect, 77, true);
  edit.setText(u"hello world");
  // This one tap both gives the box the focus and uses up the pending select-all, which is why the
  // flag reads false afterwards.
  handset.tap(edit.edit(), {20, 10});
  EXPECT_EQ(getFocus(), edit.edit());
  EXPECT_EQ(selectionOf(edit.edit()).start, 0u);
  // The text "hello world" is 11 units long, so 0 to 11 is all of it.
  EXPECT_EQ(selectionOf(edit.edit()).end, 11u);
  EXPECT_FALSE(edit.selectAllOnTap());
  handset.tap(edit.edit(), {20, 10});  // the second tap only places the caret
  Selection s = selectionOf(edit.edit());
  EXPECT_EQ(s.start, s.end);
}

TEST_F(TextBoxTest, ReadOnlyBoxHidesTheInputPanelWhenItsTextIsSet) {
  FramedEdit edit;
  edit.create(handset.owner(), kBoxRect, 77, false);
  shell::showInputPanel(true);
  edit.setText(u"typed");
  // The editable box comes first as the counter-check: setting its text must leave the panel up,
  // so the later hiding is due to the read-only state.
  EXPECT_TRUE(shell::inputPanelShown());
  edit.setReadOnly(true);
  edit.setText(u"translated");
  EXPECT_FALSE(shell::inputPanelShown());
}

TEST_F(TextBoxTest, HoldMenuEnablesItemsByTheTable) {
  struct Case {
    const char* name;
    bool readOnly, select, clipboard, edited;
    TextMenuEnables expected;  // copy, paste, delete, clear, select all, undo, sms
  };
  const Case cases[] = {
      {"empty box", false, false, false, false, {false, false, false, false, false, false, false}},
      {"text, no selection, clipboard", false, false, true, false, {false, true, false, true, true, false, false}},
      {"selection, edited", false, true, false, true, {true, false, true, true, true, true, true}},
      {"read-only with selection and clipboard", true, true, true, false,
       {true, false, false, false, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramedEdit edit;
    edit.create(handset.owner(), kBoxRect, 77, true);
    // Without the reset, the clipboard text of the second row would remain for the third, which
    // expects paste to be disabled.
    shell::resetShell();
    if (c.clipboard) shell::copyText(u"clip");
    // The row is recognised by its name, so renaming "empty box" would give that row a text and
    // break its expectations.
    if (std::string(c.name) != "empty box") edit.setText(u"some text");
    // Undo needs a typed change; setting the text does not enable it, as the second row shows. The
    // caret goes to 9, the end of "some text", before the character is typed.
    if (c.edited) {
      setFocus(edit.edit());
      sendMessage(edit.edit(), EM_SETSEL, 9, 9);
      queueText(u"!");
      pumpPending();
    }
    // Comes after the typing, which a read-only box would refuse.
    edit.setReadOnly(c.readOnly);
    setFocus(edit.edit());
    // Selects the first four units, or puts a bare caret at 2 when the row wants no selection.
    sendMessage(edit.edit(), EM_SETSEL, c.select ? 0 : 2, c.select ? 4 : 2);
    TextMenuEnables fromMenu;
    holdAndChoose(edit.edit(), {30, 10}, 0, &fromMenu);
    // The states are checked twice: as the program noted them when the menu opened, and as the
    // menu's own items report them.
    EXPECT_EQ(lastTextMenuEnables(), c.expected);
    EXPECT_EQ(fromMenu, c.expected);
    // The fourth argument is true even for the row without text, so the other enables could differ
    // from the table there. Paste is compared alone because its expected value does not rest on
    // that argument.
    EXPECT_EQ(textMenuEnables(c.select, c.clipboard, c.edited, true, c.readOnly).paste, c.expected.paste);
  }
}

TEST_F(TextBoxTest, MenuCommandsActOnTheEdit) {
  FramedEdit edit;
  edit.create(handset.owner(), kBoxRect, 77, true);
  std::u16string sent;
  setTextMessageSender([&](std::u16string_view t) { sent = t; });
  // Gives each command a known text and selection, whatever the command before it left. The
  // selection is set last, since new text or a change of focus could move it.
  auto prepare = [&](std::u16string_view text, int start, int end) {
    edit.setText(text);
    setFocus(edit.edit());
    sendMessage(edit.edit(), EM_SETSEL, static_cast<WParam>(start), end);
  };

  prepare(u"hello world", 0, 5);
  holdAndChoose(edit.edit(), {30, 10}, TEXT_COPY);
  EXPECT_EQ(shell::pasteText().value_or(u""), u"hello");

  prepare(u"hello world", 5, 11);
  holdAndChoose(edit.edit(), {30, 10}, TEXT_DELETE);
  EXPECT_EQ(edit.getText(), u"hello");
  // No prepare call stands before this hold: setting the text again would leave nothing to undo.
  // The deletion of units 5 to 11, " world", is taken back here.
  holdAndChoose(edit.edit(), {30, 10}, TEXT_UNDO);
  EXPECT_EQ(edit.getText(), u"hello world");

  prepare(u"hello world", 6, 11);
  holdAndChoose(edit.edit(), {30, 10}, TEXT_SEND_SMS);
  EXPECT_EQ(sent, u"hello world");  // the whole text, not the selection

  prepare(u"hello world", 0, 0);
  holdAndChoose(edit.edit(), {30, 10}, TEXT_CLEAR);
  EXPECT_EQ(edit.getText(), u"");
  // The sender refers to the local string `sent`, so it must be removed before that string goes
  // out of scope.
  setTextMessageSender({});
}

TEST_F(TextBoxTest, PasteCutsTo1023AndTheReadOnlyBoxTakesNothing) {
  FramedEdit edit;
  edit.create(handset.owner(), kBoxRect, 77, false);
  shell::copyText(std::u16string(2000, u'x'));
  setFocus(edit.edit());
  holdAndChoose(edit.edit(), {30, 10}, TEXT_PASTE);
  // Read from the window itself, since getText cuts to 1023 and would hide a longer paste. A paste
  // thus stops one unit short of the typing limit.
  EXPECT_EQ(getWindowText(edit.edit()).size(), 1023u);

  FramedEdit viewer;
  viewer.create(handset.owner(), {10, 50, 230, 80}, 78, false);
  viewer.setReadOnly(true);
  setFocus(viewer.edit());
  // Control characters count from the letter A, so V, the 22nd letter, arrives as 22. The
  // clipboard still holds the 2000 units, so the empty result comes from the refusal and not from
  // a lack of text.
  sendMessage(viewer.edit(), WM_CHAR, 22, 0);  // Ctrl+V
  EXPECT_EQ(viewer.getText(), u"");
}

// ---- Search box ----------------------------------------------------------------

TEST_F(TextBoxTest, SearchBoxLayoutPutsASquareButtonAtTheRightEnd) {
  SearchBox box;
  ASSERT_NE(box.create(handset.owner(), {0, 0, 200, 30}, 6001), kNoWindow);
  EXPECT_EQ(getDlgCtrlId(box.button()), 1);
  EXPECT_EQ(getDlgCtrlId(box.edit()), 2);
  // For w = 200 and H = 30 - 2, the edit is 170 wide and ends at 171. The button starts at 170, so
  // the two share one column.
  EXPECT_EQ(getParentRect(box.edit()), (Rect{1, 1, 171, 29}));    // (w - 2 - H) x H, H = 28
  EXPECT_EQ(getParentRect(box.button()), (Rect{170, 1, 198, 29}));  // H x H
  EXPECT_TRUE(getStyle(box.edit()) & ES_MULTILINE);
  EXPECT_FALSE(getStyle(box.edit()) & WS_VSCROLL);
}

TEST_F(TextBoxTest, FiveQuickKeystrokesGiveOneNoticeAfterTheFifth) {
  SearchBox box;
  box.create(handset.owner(), kBoxRect, 6001);
  setFocus(box.edit());
  // Drops what creating and focusing the box may have sent, so that the count below covers the
  // typing alone.
  handset.clearSeen();
  std::uint64_t fifth = 0;
  for (char16_t c : std::u16string(u"hello")) {
    queueText(std::u16string(1, c));
    pumpPending();
    fifth = nowMs();
    // With 60 ms between keys, the 200 ms wait restarts before it can end. The keys fall at 0, 60,
    // 120, 180 and 240, and the single notice comes at 440 instead of a first one at 200.
    pumpFor(60);
  }
  pumpFor(400);
  auto edited = handset.seenOf(UM_QUERY_EDITED);
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0].time, fifth + 200);
  EXPECT_EQ(edited[0].wParam, 0u);
  EXPECT_EQ(box.getText(), u"hello");
}

TEST_F(TextBoxTest, EnterAndTheQueryButtonSearchOnline) {
  SearchBox box;
  box.create(handset.owner(), kBoxRect, 6001);
  setFocus(box.edit());
  queueText(u"word");
  // The queued letters are still waiting here; pressKey adds Enter behind them and then pumps, so
  // the word is complete when the search is asked for.
  handset.pressKey(VK_RETURN, u'\r');
  EXPECT_EQ(box.getText(), u"word");  // Enter is not typed
  EXPECT_EQ(handset.seenOf(UM_QUERY_ONLINE).size(), 1u);
  handset.tap(box.button(), {3, 3});
  // The record was not cleared after Enter, so two means one more from the button.
  EXPECT_EQ(handset.seenOf(UM_QUERY_ONLINE).size(), 2u);
}

TEST_F(TextBoxTest, GainingTheFocusSelectsTheWholeQuery) {
  SearchBox box;
  box.create(handset.owner(), kBoxRect, 6001);
  box.setText(u"apple");
  // Moves the focus away first, so that the next call is a real gain of the focus.
  setFocus(handset.owner());
  setFocus(box.edit());
  EXPECT_EQ(selectionOf(box.edit()).end, 5u);
  EXPECT_EQ(selectionOf(box.edit()).start, 0u);
  // A selection made while the box already has the focus must stay as given.
  box.select(1, 3);
  EXPECT_EQ(selectionOf(box.edit()).start, 1u);
}

TEST_F(TextBoxTest, SearchBoxPasteTakesTheFirstLine) {
  struct Case {
    std::u16string clipboard, pasted;
  };
  const Case cases[] = {
      {u"\r\nword\r\nmore", u"word"},
      {u"\n\r\nword\nmore", u"word"},
      {u"one\rtwo", u"one\rtwo"},  // a lone CR does not end the line
      {u"plain", u"plain"},
      {u"\r\n\r\n", u""},
      {std::u16string(2000, u'q'), std::u16string(1024, u'q')},
  };
  // Line breaks at the front are skipped, then the text runs to the next line feed without the
  // carriage return before it: "\n\r\nword\nmore" loses three units and gives "word". The cut is
  // at 1024 here, not at 1023 as in the framed box.
  for (const Case& c : cases) EXPECT_EQ(SearchBox::pastedQuery(c.clipboard), c.pasted);

  SearchBox box;
  box.create(handset.owner(), kBoxRect, 6001);
  shell::copyText(u"\r\nword\r\nmore");
  setFocus(box.edit());
  holdAndChoose(box.edit(), {20, 10}, TEXT_PASTE);
  EXPECT_EQ(box.getText(), u"word");
  EXPECT_EQ(getFocus(), box.edit());

  // Empties the box so that the length below counts the second paste alone.
  box.setText(u"");
  shell::copyText(std::u16string(2000, u'q'));
  setFocus(box.edit());
  holdAndChoose(box.edit(), {20, 10}, TEXT_PASTE);
  EXPECT_EQ(getWindowText(box.edit()).size(), 1024u);
}

// Clear and undo tell the owner at once; the text change itself then
// settles 200 ms later as any edit does.
void expectNoticeAtOnceAndAfterSettling(Handset& handset) {
  auto edited = handset.seenOf(UM_QUERY_EDITED);
  // The first notice is the immediate one and the second the settled one, exactly 200 ms apart on
  // the virtual clock. Clearing the record at the end readies it for the next command.
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_EQ(edited[1].time - edited[0].time, 200u);
  handset.clearSeen();
}

TEST_F(TextBoxTest, SearchBoxClearAndUndoTellTheOwnerAtOnce) {
  SearchBox box;
  box.create(handset.owner(), kBoxRect, 6001);
  box.setText(u"apple");
  // Lets a settling notice from setText pass before the record is cleared; otherwise it could be
  // counted with those of the clear command.
  pumpFor(300);
  setFocus(box.edit());
  handset.clearSeen();
  holdAndChoose(box.edit(), {20, 10}, TEXT_CLEAR);
  EXPECT_EQ(box.getText(), u"");
  pumpFor(300);
  expectNoticeAtOnceAndAfterSettling(handset);
  handset.clearSeen();
  holdAndChoose(box.edit(), {20, 10}, TEXT_UNDO);
  EXPECT_EQ(box.getText(), u"apple");
  pumpFor(300);
  expectNoticeAtOnceAndAfterSettling(handset);

  // Hold on a box the read-only rule does not touch: paste stays enabled.
  shell::copyText(u"x");
  sendMessage(box.edit(), EM_SETREADONLY, 1, 0);
  holdAndChoose(box.edit(), {20, 10}, 0);
  // The noted enables outlast the menu, so they can be read after Escape has closed it.
  EXPECT_TRUE(lastTextMenuEnables().paste);
}

TEST_F(TextBoxTest, CutUnitsNeverSplitsASurrogatePair) {
  std::u16string text = u"ab\U0001F600";
  EXPECT_EQ(cutUnits(text, 3), u"ab");
  // The text has four units: two letters and a pair. A cut at 3 would fall between the halves of
  // the pair, so it moves back to 2; a limit at or past the end changes nothing.
  EXPECT_EQ(cutUnits(text, 4), text);
  EXPECT_EQ(cutUnits(text, 10), text);
}

}  // namespace
