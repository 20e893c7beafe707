// The edit box's text model: line breaks, the limit, undo and caret steps.
#include <gtest/gtest.h>

#include "platform/controls_edit_text.h"

using platform::controls::EditText;

namespace {

// Checks the text model on its own, without a window. Each table row loads a limit, a text and a
// selection, replaces the selection and compares the text, the caret and the cut flag. The later
// tests cover the single undo state, caret steps and the upper size limit. Offsets and limits
// count UTF-16 units, and a CR LF or a surrogate pair is never divided.
struct ReplaceCase {
  const char* name;
  bool multiline;
  std::size_t limit;
  std::u16string before;
  std::size_t selA, selB;
  std::u16string input;
  std::u16string after;
  std::size_t caret;
  // True only when the limit dropped part of the input; a one-line box that stops at a break
  // leaves it false.
  bool cut;
};

class Replace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, GivesTheTextCaretAndCut) {
  const ReplaceCase& c = GetParam();
  EditText t(c.multiline);
  t.setLimit(c.limit);
  t.setText(c.before);
  t.select(c.selA, c.selB);
  bool cut = false;
  t.replaceSelection(c.input, true, cut);
  EXPECT_EQ(t.text(), c.after);
  EXPECT_EQ(t.caret(), c.caret);
  // Anchor and caret meet, so nothing stays selected after a replacement.
  EXPECT_EQ(t.anchor(), c.caret);
  EXPECT_EQ(cut, c.cut);
}

// The selected text goes before the limit is applied: with limit 5, "world" fits once the five
// units of "hello" are gone. With limit 2, "a" and a CR would fit, but the break must stay whole,
// so only "a" goes in.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replace,
    ::testing::Values(
        ReplaceCase{"LfBecomesCrLf", true, 100, u"", 0, 0, u"a\nb\r\nc", u"a\r\nb\r\nc", 7, false},
        ReplaceCase{"OneLineStopsAtBreak", false, 100, u"", 0, 0, u"word\r\nmore", u"word", 4, false},
        ReplaceCase{"OneLineLeadingBreakGivesNothing", false, 100, u"x", 1, 1, u"\nabc", u"x", 1, false},
        ReplaceCase{"LimitCuts", false, 4, u"ab", 2, 2, u"cdef", u"abcd", 4, true},
        ReplaceCase{"SelectionMakesRoom", false, 5, u"hello", 0, 5, u"world", u"world", 5, false},
        ReplaceCase{"CutNeverSplitsCrLf", true, 2, u"", 0, 0, u"a\r\nb", u"a", 1, true},
        ReplaceCase{"CutNeverSplitsPair", false, 2, u"a", 1, 1, u"\U0001F600", u"a", 1, true},
        ReplaceCase{"ChineseInsertedInMiddle", false, 100, u"ab", 1, 1, u"词典", u"a词典b", 3, false},
        ReplaceCase{"FullBoxTakesNothing", false, 3, u"abc", 3, 3, u"d", u"abc", 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditText, UndoBringsBackTheStateBeforeAndUndoingAgainRedoes) {
  EditText t(false);
  t.setText(u"hello");
  EXPECT_FALSE(t.canUndo()) << "setting the text leaves nothing to undo";
  t.select(0, 5);
  bool cut = false;
  t.replaceSelection(u"bye", true, cut);
  ASSERT_TRUE(t.canUndo());
  ASSERT_TRUE(t.undo());
  EXPECT_EQ(t.text(), u"hello");
  EXPECT_EQ(t.selStart(), 0u);
  EXPECT_EQ(t.selEnd(), 5u);
  // undo swaps the current state with the stored one, so a second call brings "bye" back.
  ASSERT_TRUE(t.undo());
  EXPECT_EQ(t.text(), u"bye");
  t.replaceSelection(u"!", false, cut);
  EXPECT_EQ(t.text(), u"bye!");
  // The "!" was not recorded, so this goes straight from "bye!" to "hello".
  t.undo();
  EXPECT_EQ(t.text(), u"hello") << "an edit without undo keeps the older undo state";
  t.setText(u"new");
  EXPECT_FALSE(t.undo());
}

TEST(EditText, CaretStepsOverLineBreaksAndPairsAndNeverStopsInside) {
  EditText t(true);
  t.setText(u"a\r\n\U0001F600b");
  EXPECT_EQ(t.next(1), 3u);
  EXPECT_EQ(t.next(3), 5u);
  EXPECT_EQ(t.prev(5), 3u);
  EXPECT_EQ(t.prev(3), 1u);
  // Offset 2 lies inside the break and 4 inside the emoji; both ends move back to where the unit
  // begins, 1 and 3.
  t.select(2, 4);
  EXPECT_EQ(t.anchor(), 1u);
  EXPECT_EQ(t.caret(), 3u);
  // Offsets past the end are held to the size, here 6.
  t.select(99, 99);
  EXPECT_EQ(t.caret(), t.size());
}

TEST(EditText, SetTextIsHeldToTheLargestBox) {
  EditText t(false);
  // A limit of 0 selects the largest allowed size rather than an empty box.
  t.setLimit(0);
  EXPECT_EQ(t.limit(), platform::controls::kMaxEditText);
  t.setText(std::u16string(platform::controls::kMaxEditText + 10, u'x'));
  EXPECT_EQ(t.size(), platform::controls::kMaxEditText);
}

}  // namespace
