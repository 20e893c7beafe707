// The "EDIT" window: typing (Chinese too), keys, the pen, clipboard
// messages, notifications, limits, password and read-only boxes, scrolling.
#include "controls_test_support.h"

#include "platform/automation.h"
#include "platform/shell.h"

using namespace platform;
using namespace platform::controls;
using namespace ctltest;

namespace {

// Exercises the edit control through window messages and queued input, then reads back its text,
// selection and notifications. The helpers one and multi create a focused box and empty the notice
// list, so a test counts only what it causes itself. Selections are offsets in UTF-16 units, where
// a line break takes two units and so does a character outside the basic plane.
class Edit : public ControlTest {
protected:
  Hwnd one(std::u16string text = u"", std::uint32_t style = 0) {
    Hwnd e = control(kEditClass, style, {10, 10, 230, 40}, 7, std::move(text));
    setFocus(e);
    // Giving the box the focus notifies the host too, and that notice must not be counted.
    notices.clear();
    return e;
  }
  Hwnd multi(std::u16string text = u"", std::uint32_t style = 0) {
    Hwnd e = control(kEditClass, ES_MULTILINE | WS_VSCROLL | style, {10, 50, 230, 110}, 8, std::move(text));
    setFocus(e);
    notices.clear();
    return e;
  }
  std::pair<std::uint32_t, std::uint32_t> sel(Hwnd e) {
    std::uint32_t a = 0, b = 0;
    // The message writes both ends through the two pointers; with null pointers only the packed
    // return value is left.
    sendMessage(e, EM_GETSEL, reinterpret_cast<WParam>(&a), reinterpret_cast<LParam>(&b));
    return {a, b};
  }
  // An end of -1 stands for the end of the text, and a start of -1 removes the selection.
  void setSel(Hwnd e, int a, int b) { sendMessage(e, EM_SETSEL, static_cast<WParam>(a), b); }
  void replaceSel(Hwnd e, const char16_t* t, bool undo = true) {
    sendMessage(e, EM_REPLACESEL, undo, reinterpret_cast<LParam>(t));
  }
};

TEST_F(Edit, TypedChineseUnitsAndEnterBecomeTextWithCrLfAndEachChangeIsNotified) {
  Hwnd e = multi();
  type(u"中文");
  key(VK_RETURN);  // a key press alone types nothing
  type(u"\rok\U0001F600");
  EXPECT_EQ(textOf(e), u"中文\r\nok\U0001F600");
  // Two Chinese characters, one break, "o", "k" and the two halves of the emoji: 2 + 1 + 2 + 2 = 7
  // changes.
  EXPECT_EQ(count(EN_CHANGE), 7);
  // The first backspace removes the emoji, the second the "k".
  type(u"\b\b");
  EXPECT_EQ(textOf(e), u"中文\r\no") << "backspace takes a whole pair";
  type(u"\b\b");
  EXPECT_EQ(textOf(e), u"中文") << "and a whole line break";
}

TEST_F(Edit, OneLineBoxIgnoresEnterAndTabAndKeepsToItsLimit) {
  Hwnd e = one();
  sendMessage(e, EM_SETLIMITTEXT, 3, 0);
  type(u"a\r\tbcd");
  EXPECT_EQ(textOf(e), u"abc");
  // "a", "b" and "c" fill the limit of 3, so only "d" is refused; the ignored Enter and Tab do not
  // count as hitting the limit.
  EXPECT_EQ(count(EN_MAXTEXT), 1);
  EXPECT_EQ(sendMessage(e, EM_GETLIMITTEXT, 0, 0), 3);
}

TEST_F(Edit, SelectionMessagesAndReplaceWithUndo) {
  Hwnd e = one(u"hello world");
  setSel(e, 0, -1);
  EXPECT_EQ(sel(e), std::make_pair(0u, 11u));
  // The return value packs the start into the low word and the end into the high word.
  EXPECT_EQ(sendMessage(e, EM_GETSEL, 0, 0), static_cast<LResult>(makeWParam(0, 11)));
  // An end past the text is pulled back to its length, 11.
  setSel(e, 6, 99);
  EXPECT_EQ(sel(e), std::make_pair(6u, 11u));
  EXPECT_FALSE(sendMessage(e, EM_CANUNDO, 0, 0));
  replaceSel(e, u"词典");
  EXPECT_EQ(textOf(e), u"hello 词典");
  // The caret ends up behind the inserted text: 6 + 2 units = 8.
  EXPECT_EQ(sel(e), std::make_pair(8u, 8u));
  EXPECT_EQ(count(EN_CHANGE), 1);
  EXPECT_TRUE(sendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(sendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(textOf(e), u"hello world");
  setWindowText(e, u"new");
  EXPECT_FALSE(sendMessage(e, EM_CANUNDO, 0, 0)) << "setting the text empties the undo buffer";
  setSel(e, -1, 0);
  EXPECT_EQ(sel(e).first, sel(e).second) << "start -1 removes the selection";
}

TEST_F(Edit, KeysMoveAndExtendTheSelection) {
  // Offsets: "abc" is 0 to 2, the break 3 and 4, "def" 5 to 7. Down from 1 keeps column 1 and
  // gives 5 + 1 = 6.
  Hwnd e = multi(u"abc\r\ndef");
  setSel(e, 1, 1);
  key(VK_RIGHT, true);
  key(VK_RIGHT, true);
  EXPECT_EQ(sel(e), std::make_pair(1u, 3u));
  key(VK_LEFT);
  EXPECT_EQ(sel(e), std::make_pair(1u, 1u)) << "Left collapses to the start";
  key(VK_DOWN);
  EXPECT_EQ(sel(e), std::make_pair(6u, 6u)) << "Down keeps the column";
  key(VK_HOME, true);
  EXPECT_EQ(sel(e), std::make_pair(5u, 6u));
  key(VK_END);
  // End put the caret at 8, column 3 of the second line; Up finds column 3 of the first line, just
  // before the break.
  key(VK_UP);
  EXPECT_EQ(sel(e).first, 3u);
  key(VK_DELETE);
  EXPECT_EQ(textOf(e), u"abcdef") << "Delete at a line's end takes the break";
}

TEST_F(Edit, PenPlacesTheCaretAndDragSelects) {
  Hwnd e = one(u"abcdefgh");
  Rect r = getClientRect(e);
  // Eight letters do not reach the right edge, so a tap there falls behind the text and puts the
  // caret at 8.
  tap(e, {r.right - 3, r.height() / 2});
  EXPECT_EQ(getFocus(), e);
  EXPECT_EQ(sel(e), std::make_pair(8u, 8u));
  drag(e, {1, r.height() / 2}, {r.right - 3, r.height() / 2});
  EXPECT_EQ(sel(e), std::make_pair(0u, 8u));
}

TEST_F(Edit, CopyPasteCutClearGoThroughTheClipboard) {
  Hwnd e = multi(u"word one");
  setSel(e, 0, 4);
  sendMessage(e, WM_COPY, 0, 0);
  EXPECT_EQ(shell::pasteText(), std::optional<std::u16string>(u"word"));
  ASSERT_TRUE(shell::copyText(u"line1\nline2"));
  setSel(e, 8, 8);
  sendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(e), u"word oneline1\r\nline2") << "pasted LF-only text becomes CR LF";
  setSel(e, 0, 5);
  // Takes "word " with its blank, five units, and leaves them on the clipboard.
  sendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(textOf(e), u"oneline1\r\nline2");
  EXPECT_EQ(shell::pasteText(), std::optional<std::u16string>(u"word "));
  setSel(e, 0, 3);
  sendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(textOf(e), u"line1\r\nline2");
}

TEST_F(Edit, ReadOnlyBoxCopiesButRefusesEveryChange) {
  Hwnd e = multi(u"fixed", ES_READONLY);
  // Gives the paste below something to insert; with an empty clipboard its refusal would prove
  // nothing.
  shell::copyText(u"new");
  setSel(e, 0, 5);
  type(u"x\b");
  sendMessage(e, WM_PASTE, 0, 0);
  sendMessage(e, WM_CUT, 0, 0);
  sendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(textOf(e), u"fixed");
  sendMessage(e, WM_COPY, 0, 0);
  EXPECT_EQ(shell::pasteText(), std::optional<std::u16string>(u"fixed"));
  sendMessage(e, EM_SETREADONLY, 0, 0);
  // The selection 0 to 5 is still in place, so the first accepted character replaces all of
  // "fixed".
  type(u"!");
  EXPECT_EQ(textOf(e), u"!");
}

TEST_F(Edit, PasswordBoxShowsStarsToAutomationAndNeverCopies) {
  Hwnd e = one(u"", ES_PASSWORD);
  type(u"密码1");
  EXPECT_EQ(textOf(e), u"密码1") << "the program reads the real text";
  EXPECT_EQ(sendMessage(e, EM_GETPASSWORDCHAR, 0, 0), u'*');
  std::string tree = automation::runCommand("tree");
  // One star for each of the three characters, so automation learns the length but not the text.
  EXPECT_NE(tree.find("text=\"***\""), std::string::npos) << tree;
  EXPECT_EQ(tree.find("密码"), std::string::npos);
  // A known clipboard text makes a forbidden copy or cut visible, since either would replace
  // "before".
  shell::copyText(u"before");
  setSel(e, 0, -1);
  sendMessage(e, WM_COPY, 0, 0);
  sendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(shell::pasteText(), std::optional<std::u16string>(u"before"));
  EXPECT_EQ(textOf(e), u"密码1");
  // A password character of 0 ends the masking, and shownText then has no substitute to give.
  sendMessage(e, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_FALSE(shownText(e).has_value());
}

TEST_F(Edit, FocusChangesAreNotified) {
  Hwnd a = one();
  Hwnd b = control(kEditClass, 0, {10, 120, 230, 150}, 9);
  setFocus(b);
  setFocus(a);
  // Each move of the focus gives two notices, first from the box that loses it and then from the
  // one that gains it.
  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(notices[0].id, 7);
  EXPECT_EQ(notices[0].code, EN_KILLFOCUS);
  EXPECT_EQ(notices[1].id, 9);
  EXPECT_EQ(notices[1].code, EN_SETFOCUS);
}

TEST_F(Edit, MultiLineBoxWrapsScrollsToTheCaretAndPagesByTheBar) {
  Hwnd e = multi();
  std::u16string text;
  for (int i = 0; i < 20; ++i) text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"\r\n";
  setWindowText(e, text);
  // Twenty lines that each end in a break leave an empty 21st line after the last one.
  EXPECT_EQ(sendMessage(e, EM_GETLINECOUNT, 0, 0), 21);
  EXPECT_EQ(sendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The start lies at the end of the text and -1 means the same place, so this only moves the
  // caret there.
  setSel(e, static_cast<int>(text.size()), -1);
  EXPECT_GT(sendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 15) << "the caret's line is shown";
  queueKey(VK_CONTROL, true);
  key(VK_HOME);
  // Control is released and pumped before the tap, so the pen is not handled with the key still
  // held.
  queueKey(VK_CONTROL, false);
  pumpFor(0);
  EXPECT_EQ(sendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  Rect r = getClientRect(e);
  tap(e, {r.right - 2, r.bottom - 2});
  EXPECT_GT(sendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "a tap below the thumb pages down";
  EXPECT_EQ(sel(e), std::make_pair(0u, 0u)) << "and leaves the caret alone";

  // There is no break in these 200 characters, so every further line must come from wrapping.
  setWindowText(e, std::u16string(200, u'字'));
  EXPECT_GT(sendMessage(e, EM_GETLINECOUNT, 0, 0), 5) << "long text wraps";
}

TEST_F(Edit, SetTextIsNotifiedAndHeldToTheLargestBox) {
  Hwnd e = one();
  setWindowText(e, std::u16string(kMaxEditText + 5, u'x'));
  EXPECT_EQ(textOf(e).size(), kMaxEditText);
  EXPECT_EQ(count(EN_CHANGE), 1);
  // The box already holds exactly this text, because the first call was trimmed to kMaxEditText.
  setWindowText(e, std::u16string(kMaxEditText, u'x'));
  EXPECT_EQ(count(EN_CHANGE), 1) << "the same text again is no change";
}

}  // namespace
