// The dictionary page offline: typing and its counters, the start page for
// a blank query, choosing a suggestion, the entry's line separators, the
// history buttons and walking the history, the list toggle, the wordbook
// item and the page menu, all on the headless handset with the fixture
// dictionary.
#include <gtest/gtest.h>

#include <filesystem>

#include "DictionaryBuilder.h"
#include "PageHarness.h"
#include "files/UsageStats.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "render/PageRenderer.h"
#include "resources/Resources.h"
#include "ui/UiMessages.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora::test {
namespace {

using namespace platform;
using namespace platform::controls;
namespace mn = platform::menu;

// The search moves on by one character after a match, so overlapping matches count too: "aa" is
// found twice in "aaa". The piece must not be empty, since an empty one matches at every position.
int countOf(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class DictionaryPageTest : public ::testing::Test {
protected:
  // The handset must stay declared before the page reference, because members are initialised in
  // this order and the reference is taken from the handset.
  PageHarness handset{Screen::Big};
  DictionaryPage& page = handset.page();

  // Each call takes a new snapshot, so a test that measures a change has to keep the earlier
  // number itself.
  UsageStats::Snapshot stats() const { return programStats().snapshot(); }
  bool listShown() const { return page.listToggle().state() == DictionaryPage::kListShown; }
};

TEST_F(DictionaryPageTest, UserInputCountsOncePerNewFirstCharacter) {
  handset.type(u"a");
  EXPECT_EQ(stats().userInput, 1);
  ASSERT_FALSE(page.suggestions().empty());
  EXPECT_EQ(page.suggestions()[0], u"a");
  EXPECT_TRUE(listShown());
  EXPECT_NE(handset.shownPage().find("字母A"), std::string::npos);  // the entry of "a" at once

  // The box grows to "ab" and "abc", but its first character is still "a", so neither counter
  // moves.
  handset.type(u"b");
  handset.type(u"c");
  EXPECT_EQ(handset.boxText(), u"abc");
  EXPECT_EQ(stats().userInput, 1);
  EXPECT_EQ(stats().localLookupsTotal, 1);

  // Replacing the text changes the first character from "a" to "b", and both counters go up by
  // one.
  handset.retype(u"b");
  EXPECT_EQ(stats().userInput, 2);
  EXPECT_EQ(stats().localLookupsTotal, 2);
}

TEST_F(DictionaryPageTest, BlankQueryShowsTheStartPageWithTheListHidden) {
  handset.type(u"ab");
  ASSERT_TRUE(listShown());
  // Kept after "ab" was typed, so the difference below holds only what the retype causes.
  const int shows = stats().indexDisplay;
  handset.retype(u"   ");
  EXPECT_EQ(stats().indexDisplay, shows + 2);  // clearing the box, then the spaces
  EXPECT_EQ(sendMessage(page.suggestionList().list(), LB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(listShown());
  EXPECT_FALSE(isWindowVisible(page.suggestionList().container()));
  EXPECT_FALSE(page.resultView().pageFromProgram());  // the start page file
  EXPECT_NE(handset.shownPage().find("反馈意见"), std::string::npos);
}

TEST_F(DictionaryPageTest, NoMatchShowsTheLocalNotFoundTextAndClearsLocalHits) {
  handset.type(u"ab");
  EXPECT_TRUE(page.requests().searchHandler().localHits());
  handset.type(u"zq");  // "abzq": the gathered words hold no "abzq"
  EXPECT_TRUE(page.suggestions().empty());
  EXPECT_FALSE(listShown());
  // The flag was true after "ab", so this shows that a failed lookup clears it and does not merely
  // leave it unset.
  EXPECT_FALSE(page.requests().searchHandler().localHits());
  const std::string shown = handset.shownPage();
  EXPECT_NE(shown.find("本地词库无法找到您查找的单词或短语，您可以点击输入框右侧的查询按钮，尝试查询网络释义"),
            std::string::npos);
  EXPECT_TRUE(page.resultView().pageFromProgram());
}

TEST_F(DictionaryPageTest, QueriesWithoutDirectionKeepThePageAndEmptyTheList) {
  handset.type(u"able");
  const std::string shown = handset.shownPage();
  // These begin with a digit, a hyphen and an accented letter; none of them gives a lookup
  // direction.
  for (const char16_t* query : {u"3d", u"-able", u"éclair"}) {
    // The text is set directly because retype empties the box first, which would bring up the
    // start page and lose the page of "able" that must stay.
    page.searchBox().setText(query);
    PageHarness::settle();
    EXPECT_EQ(page.direction(), DIRECTION_NONE);
    EXPECT_EQ(sendMessage(page.suggestionList().list(), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(handset.shownPage(), shown);
  }
}

TEST_F(DictionaryPageTest, ChoosingTheThirdSuggestionShowsItAndSelectsItsWord) {
  handset.type(u"ab");
  ASSERT_GE(page.suggestions().size(), 3u);
  const std::u16string third = page.suggestions()[2];
  const int uses = stats().suggest;
  setFocus(page.suggestionList().list());
  // Nothing is selected yet, so the first Down goes to index 0 and the third to index 2.
  for (int i = 0; i < 3; ++i) {
    queueKey(VK_DOWN, true);
    queueKey(VK_DOWN, false);
  }
  pumpFor(0);
  ASSERT_EQ(page.suggestionList().currentSelection(), 2);
  // The choice takes effect only when the selection has rested. The three key presses therefore
  // count as one use of the suggestions, and the two words passed on the way do not reach the box.
  PageHarness::settle(200);  // the list's pause
  EXPECT_EQ(stats().suggest, uses + 1);
  EXPECT_EQ(handset.boxText(), third);
  // EM_GETSEL packs the start of the selection in the low word and its end in the high word. From
  // 0 to the word's length means that the whole word is selected, so the next typed character
  // replaces it.
  LResult sel = sendMessage(page.searchBox().edit(), EM_GETSEL, 0, 0);
  EXPECT_EQ(loWord(sel), 0u);
  EXPECT_EQ(hiWord(sel), third.size());
  EXPECT_NE(handset.shownPage().find(text::toUtf8(third)), std::string::npos);
  EXPECT_EQ(text::toUtf8(third), PageRenderer::instance().currentPhrase());
}

// A dictionary of one word whose entry has a phonetic line and twenty
// further lines, built by the same tool as the fixture.
std::string buildLongEntryDictionary(const std::string& folder) {
  lxd::SourceEntries in;
  lxd::SourceEntry e;
  e.headword = "dozen";
  e.phonetic = "dRzn";
  // The names run from L101 to L120, all of one length, so none is part of another. With L1 to
  // L20, a search for L1 would also succeed on L10.
  for (int i = 1; i <= 20; ++i) e.lines.push_back("L" + std::to_string(100 + i));
  in.english.push_back(e);
  lxd::BuildResult result;
  std::string error;
  // An ASSERT returns from its function without a value and does not compile in one that returns a
  // string, so this is an EXPECT and the function runs on after a failure.
  EXPECT_TRUE(lxd::buildDictionary(std::move(in), lxd::BuildOptions(), result, error)) << error;
  std::string path = folder + "long-entry.lxd";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(result.bytes.data(), 1, result.bytes.size(), f);
  std::fclose(f);
  return path;
}

TEST(DictionaryPageEntry, EveryLineOfALongEntryIsALine) {
  std::string folder = std::filesystem::temp_directory_path().string() + "/";
  std::string path = buildLongEntryDictionary(folder);
  {
    // The harness lives in its own block so that it is gone before the dictionary file it was
    // given is removed.
    PageHarness handset(Screen::Small, path);
    std::u16string entry;
    ASSERT_TRUE(handset.dictionary().exactLookup(u"dozen", entry));
    // The phonetic line and twenty further lines make 21 lines, hence 20 separators. Here a
    // separator is still a backslash followed by an n; the shown page must hold none of them.
    ASSERT_EQ(countOf(text::toUtf8(entry), "\\n"), 20);
    handset.type(u"dozen");
    const std::string page = handset.shownPage();
    for (int i = 101; i <= 120; ++i) EXPECT_NE(page.find("L" + std::to_string(i)), std::string::npos) << i;
    EXPECT_EQ(page.find("\\n"), std::string::npos);  // no separator is left as text
  }
  std::filesystem::remove(path);
}

// ---- History ---------------------------------------------------------------

std::u16string pageOf(const char16_t* word) {
  // The words "entry of" mark a page as one stored in the history, so a test can tell it from the
  // offline entry of the same word.
  return u"<html><body><div>entry of " + std::u16string(word) + u"</div></body></html>";
}

TEST_F(DictionaryPageTest, OneEntryHistoryFollowsTheTypedWord) {
  page.history().add(u"apple", pageOf(u"apple"));
  struct Case { const char16_t* typed; bool backEnabled; };
  // Back is enabled just when the typed word differs from the single entry. "apple" stands between
  // two other words so that the button is seen going grey and coming back.
  const Case cases[] = {{u"able", true}, {u"apple", false}, {u"about", true}};
  for (const Case& c : cases) {
    handset.retype(c.typed);
    EXPECT_EQ(isWindowEnabled(page.backButton().window()), c.backEnabled) << text::toUtf8(c.typed);
    EXPECT_EQ(page.backButton().pictureSlot(), c.backEnabled ? 0 : 2);  // grey when disabled
    EXPECT_FALSE(isWindowEnabled(page.forwardButton().window()));
    EXPECT_EQ(page.forwardButton().pictureSlot(), 2);
  }
  // Back from another word leads to the entry.
  PageHarness::tapCentre(page.backButton().window());
  EXPECT_EQ(handset.boxText(), u"apple");
  EXPECT_NE(handset.shownPage().find("entry of apple"), std::string::npos);
  // The entry itself is now on display, and with no older one there is nothing left to go back to.
  EXPECT_FALSE(isWindowEnabled(page.backButton().window()));
}

TEST_F(DictionaryPageTest, BackAndForwardWalkTheHistoryAndKeepTheRestoredPage) {
  page.history().add(u"apple", pageOf(u"apple"));
  page.history().add(u"banana", pageOf(u"banana"));
  page.history().add(u"cherry", pageOf(u"cherry"));
  // With the box on the newest entry, the walk starts from "cherry", and the first step back must
  // lead to "banana".
  handset.retype(u"cherry");  // the newest entry is on display
  EXPECT_TRUE(isWindowEnabled(page.backButton().window()));
  EXPECT_FALSE(isWindowEnabled(page.forwardButton().window()));

  // Each step starts where the one before ended, so the order matters: cherry, banana, apple,
  // banana, cherry. Back goes grey at the oldest entry and forward at the newest.
  struct Step { bool back; const char16_t* word; bool backAfter, forwardAfter; };
  const Step steps[] = {
      {true, u"banana", true, true},   // aligned first: cherry is not shown twice
      {true, u"apple", false, true},
      {false, u"banana", true, true},
      {false, u"cherry", true, false},
  };
  for (const Step& s : steps) {
    // Sets another kind before each step, so that finding kSearch afterwards proves the step put
    // it back. Without this, the check would pass even if the step did nothing.
    page.requests().searchHandler().setKind(SearchReplyHandler::kMoreSentences);
    PageHarness::tapCentre(s.back ? page.backButton().window() : page.forwardButton().window());
    // The step changed the box's text, and typed text is looked up offline after this pause. The
    // stored page must still be there once the pause is over.
    PageHarness::settle();  // the box's pause runs out
    const std::string word = text::toUtf8(s.word);
    EXPECT_EQ(handset.boxText(), s.word);
    EXPECT_NE(handset.shownPage().find("entry of " + word), std::string::npos) << word;
    EXPECT_EQ(word, PageRenderer::instance().currentPhrase());
    EXPECT_EQ(word, PageRenderer::instance().speechKey());
    EXPECT_EQ(page.requests().searchHandler().kind(), SearchReplyHandler::kSearch) << word;
    EXPECT_EQ(isWindowEnabled(page.backButton().window()), s.backAfter) << word;
    EXPECT_EQ(isWindowEnabled(page.forwardButton().window()), s.forwardAfter) << word;
  }
  // A disabled forward button does nothing.
  PageHarness::tapCentre(page.forwardButton().window());
  EXPECT_EQ(handset.boxText(), u"cherry");
}

TEST(DictionaryPageHistory, IsSavedWhenThePageGoesAndOpensWithTheButtons) {
  std::string saved;
  {
    PageHarness handset(Screen::Small);
    handset.page().history().add(u"apple", pageOf(u"apple"));
    // Destroying the page is what writes hist.txt, so the file is read only after this, through a
    // separate QueryHistory.
    handset.page().destroy();
    QueryHistory again;
    ASSERT_TRUE(again.open(text::toUtf16(handset.programFolder() + "hist.txt")));
    ASSERT_EQ(again.entries().size(), 1u);
    EXPECT_EQ(again.entries()[0].word, u"apple");
    // The bytes are kept outside the block because the first harness ends with it; they are then
    // written into the second harness's folder.
    saved = again.serialize();
  }
  PageHarness handset(Screen::Small);
  const std::string path = handset.programFolder() + "hist.txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(saved.data(), 1, saved.size(), f);
  std::fclose(f);
  // Checked before the history is opened, so the enabled button below can only come from
  // openHistory.
  EXPECT_FALSE(isWindowEnabled(handset.page().backButton().window()));
  ASSERT_TRUE(handset.page().openHistory(text::toUtf16(path)));
  EXPECT_TRUE(isWindowEnabled(handset.page().backButton().window()));  // before anything is typed
}

// ---- Toggle, view focus and layout --------------------------------------------

TEST_F(DictionaryPageTest, ToggleAndViewFocusMoveTheListAside) {
  handset.type(u"ab");
  ASSERT_TRUE(listShown());
  // A copy from before the list goes away, to show that the view then moves only sideways and
  // keeps its top edge.
  const Rect band = page.currentLayout().view;
  // Window rectangles are in screen coordinates while the layout is relative to the page, so the
  // page's own left edge is subtracted first.
  EXPECT_EQ(getWindowRect(page.resultView().container()).left - getWindowRect(page.window()).left,
            page.currentLayout().list.right);

  // Sent by hand in place of a tap on the view. It hides the list just as the toggle does, and the
  // view then starts at the page's left edge.
  sendMessage(page.window(), UM_VIEW_FOCUSED, 0, 0);
  EXPECT_FALSE(listShown());
  EXPECT_FALSE(isWindowVisible(page.suggestionList().container()));
  EXPECT_EQ(page.currentLayout().view.left, 0);
  EXPECT_EQ(page.currentLayout().view.top, band.top);  // the search row stays free

  PageHarness::tapCentre(page.listToggle().window());
  EXPECT_TRUE(listShown());
  EXPECT_TRUE(isWindowVisible(page.suggestionList().container()));
}

// The toggle is a narrow tab: a press a few pixels beside it, or in its
// rectangle's corners beside the wedge, is still the toggle's. Farther out
// the view keeps its taps (and taking the focus puts the list away), and
// left of the toggle the shown list keeps its own.
TEST_F(DictionaryPageTest, APressBesideTheToggleIsTheToggles) {
  handset.type(u"ab");
  ASSERT_TRUE(listShown());
  auto tapAt = [&](int dx, int dy, bool fromRight, bool fromTop) {
    // Read again for every tap, since the toggle moves when the list is shown or hidden.
    const Rect t = getWindowRect(page.listToggle().window());
    // The right edge is exclusive, so distances to the right count from the last column. For a
    // toggle from 1 to 19, a dx of 3 from the right presses at 18 + 3 = 21. Without fromTop, dy
    // counts from the middle of the height.
    const Point p{(fromRight ? t.right - 1 : t.left) + dx, (fromTop ? t.top : (t.top + t.bottom) / 2) + dy};
    queuePen(PenAction::Down, p);
    queuePen(PenAction::Up, p);
    pumpFor(0);
  };
  struct Case {
    const char* name;
    int dx, dy;
    bool fromRight, fromTop;
    bool shownAfter;
  };
  const int slop = toggleSlop(192);
  // Each case starts from the state the previous one left, so the rows cannot be reordered. From a
  // shown list the states run hidden, shown, shown, hidden, shown, hidden, hidden. The sixth press
  // lands on the view, whose focus hides the list; the seventh finds it hidden already and must
  // not bring it back.
  const Case cases[] = {
      {"3 px right of the shown list's toggle", 3, 0, true, false, false},
      {"3 px right of the hidden list's toggle", 3, 0, true, false, true},
      {"3 px left, on the shown list", -3, 0, false, false, true},
      {"3 px above", 0, -3, false, true, false},
      {"the corner beside the wedge", -1, 1, true, true, true},
      {"beyond the reach: the view's", slop + 3, 0, true, false, false},
      {"beyond the hidden list's toggle", slop + 3, 0, true, false, false},
  };
  for (const Case& c : cases) {
    tapAt(c.dx, c.dy, c.fromRight, c.fromTop);
    EXPECT_EQ(listShown(), c.shownAfter) << c.name;
    EXPECT_EQ(isWindowVisible(page.suggestionList().container()), c.shownAfter) << c.name;
  }
}

// ---- Wordbook item and page menu ---------------------------------------------

TEST_F(DictionaryPageTest, WordbookItemFollowsTheBoxAndTheWordbook) {
  struct Case { const char16_t* typed; const char16_t* label; bool enabled; };
  // The last row leaves "abandon" in the box, and the add command after the loop acts on it.
  const Case cases[] = {
      {u"", kAddToWordbook, false},
      {u"zzzq", kAddToWordbook, false},  // not in the offline dictionary
      {u"abandon", kAddToWordbook, true},
  };
  const mn::Hmenu menu = page.pageMenu();
  ASSERT_NE(menu, mn::kNoMenu);
  EXPECT_TRUE(mn::getMenuState(menu, IDC_DICT_WORDBOOK, mn::MF_BYCOMMAND) & mn::MF_GRAYED);  // at creation
  for (const Case& c : cases) {
    handset.retype(c.typed);
    // The label and the grey state are brought up to date when the menu opens, so this message has
    // to come before they are read.
    sendMessage(page.window(), mn::WM_INITMENUPOPUP, static_cast<WParam>(menu), 0);
    EXPECT_EQ(mn::getMenuString(menu, IDC_DICT_WORDBOOK, mn::MF_BYCOMMAND), c.label);
    EXPECT_EQ((mn::getMenuState(menu, IDC_DICT_WORDBOOK, mn::MF_BYCOMMAND) & mn::MF_GRAYED) == 0, c.enabled)
        << text::toUtf8(c.typed);
  }

  sendMessage(page.window(), WM_COMMAND, IDC_DICT_WORDBOOK, 0);
  pumpFor(0);
  EXPECT_TRUE(handset.wordbook().containsWord(u"abandon"));
  std::vector<WordEntry> words;
  handset.wordbook().listWords(u"", words, 0, 10, true);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].phonetic, u"[ə'bændən]");
  // The dictionary's separator, a backslash and an n, must not reach the wordbook; the stored text
  // has a space and a real line break instead.
  EXPECT_EQ(words[0].trans.find(u"\\n"), std::u16string::npos);
  EXPECT_NE(words[0].trans.find(u" \n"), std::u16string::npos);
  EXPECT_TRUE(page.noticeStrip().shown());
  EXPECT_EQ(getWindowText(page.noticeStrip().window()), kWordAdded);
  // The harness gathers these messages over the whole test, so the count is 1 after adding, 2
  // after removing, and still 2 after the refused word.
  EXPECT_EQ(handset.frameMessages(UM_WORDBOOK_CHANGED).size(), 1u);

  sendMessage(page.window(), mn::WM_INITMENUPOPUP, static_cast<WParam>(menu), 0);
  EXPECT_EQ(mn::getMenuString(menu, IDC_DICT_WORDBOOK, mn::MF_BYCOMMAND), kRemoveFromWordbook);
  // The same command now removes the word, because the wordbook already holds it.
  sendMessage(page.window(), WM_COMMAND, IDC_DICT_WORDBOOK, 0);
  pumpFor(0);
  EXPECT_FALSE(handset.wordbook().containsWord(u"abandon"));
  EXPECT_EQ(getWindowText(page.noticeStrip().window()), kWordRemoved);
  EXPECT_EQ(handset.frameMessages(UM_WORDBOOK_CHANGED).size(), 2u);

  // A word the dictionary lacks is not added.
  handset.retype(u"zzzq");
  // Sending the command directly bypasses the greyed menu item, so the handler itself must refuse
  // the word.
  sendMessage(page.window(), WM_COMMAND, IDC_DICT_WORDBOOK, 0);
  EXPECT_FALSE(handset.wordbook().containsWord(u"zzzq"));
  EXPECT_EQ(handset.frameMessages(UM_WORDBOOK_CHANGED).size(), 2u);
}

TEST_F(DictionaryPageTest, MenuBarShowsWithThePageAndOtherCommandsGoToTheMainWindow) {
  EXPECT_TRUE(isWindowVisible(page.menuBar()));
  // The menu bar is checked apart from the page window, as both have to follow show().
  page.show(false);
  EXPECT_FALSE(isWindowVisible(page.menuBar()));
  EXPECT_FALSE(isWindowVisible(page.window()));
  page.show(true);
  EXPECT_TRUE(isWindowVisible(page.menuBar()));
  // This command is not the page's own. It must reach the main window once, with its identifier
  // unchanged.
  sendMessage(page.window(), WM_COMMAND, res::IDC_ABOUT, 0);
  auto forwarded = handset.mainMessages(WM_COMMAND);
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0].wParam, static_cast<WParam>(res::IDC_ABOUT));
}

TEST_F(DictionaryPageTest, SetQueryLooksUpWithoutReplacingThePage) {
  handset.type(u"able");
  const std::string shown = handset.shownPage();
  page.setQuery(u"abandon");
  // The lookup waits for the box's pause, so the suggestions are ready only after this. Unlike
  // typing, setQuery fills the list but leaves the page of "able" in place.
  PageHarness::settle();
  EXPECT_EQ(handset.boxText(), u"abandon");
  EXPECT_EQ(page.suggestions()[0], u"abandon");
  EXPECT_EQ(handset.shownPage(), shown);
}

TEST_F(DictionaryPageTest, QueryButtonWithAnEmptyBoxSendsNothing) {
  handset.retype(u"");
  // The wParam decides where the focus returns: 0 gives the search box and 1 the viewer. Both are
  // noted even though the empty box sends no query.
  sendMessage(page.window(), UM_QUERY_ONLINE, 0, 0);  // no worker: nothing could go anyway
  EXPECT_EQ(page.refocusTarget(), page.searchBox().edit());
  sendMessage(page.window(), UM_QUERY_ONLINE, 1, 0);
  EXPECT_EQ(page.refocusTarget(), page.resultView().viewer());
  EXPECT_FALSE(listShown());
}

}  // namespace
}  // namespace lexora::test

namespace lexora::test {
namespace {

// Pictures for looking at: a word being typed with the suggestion list
// open, on both screen classes. The list, the view and the toggle must not
// overlap the search row, and the toggle sits on the view's left edge.
TEST(DictionaryPageScreens, TypingWithTheListOpen) {
  for (Screen screen : {Screen::Small, Screen::Big}) {
    PageHarness handset(screen);
    handset.type(u"ab");
    DictionaryPage& page = handset.page();
    ASSERT_EQ(page.listToggle().state(), DictionaryPage::kListShown);
    const Rect search = getWindowRect(page.searchBox().container());
    // The bottom edge is exclusive, so an equal top means that the two touch without sharing a row
    // of pixels.
    EXPECT_GE(getWindowRect(page.suggestionList().container()).top, search.bottom);
    EXPECT_GE(getWindowRect(page.resultView().container()).top, search.bottom);
    // The toggle lies one pixel inside the view, so the view's first column stays visible beside
    // it.
    EXPECT_EQ(getWindowRect(page.listToggle().window()).left, getWindowRect(page.resultView().container()).left + 1);
    handset.screenshot(screen == Screen::Big ? "typing-big" : "typing-small");
  }
}

}  // namespace
}  // namespace lexora::test
