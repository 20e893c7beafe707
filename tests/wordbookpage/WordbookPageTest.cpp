// The wordbook page on a real store: the empty page, paging in steps of a
// thousand with the more row, viewing, deleting, the order and meaning
// switches with their menu texts and "wbconf", clearing through the
// question popup, and the commands it hands on to the main window.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "PageFixture.h"
#include "files/WordbookSettings.h"
#include "platform/menubar.h"
#include "render/PageRenderer.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"
#include "wordbook/StorageTraps.h"
#include "wordbook/WordbookPage.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora::test {
namespace {

using namespace platform;
namespace mn = platform::menu;

// Runs the page against a real database and a frame that records the messages it is sent. Tests
// drive the page by its menu commands and then compare the list, the store and those messages.
class WordbookPageTest : public ::testing::Test, public PageFixture {
protected:
  void SetUp() override { openPageScreen(Screen::Big); }
  void TearDown() override {
    // The page holds a plain pointer to the store and writes "wbconf" when destroyed, so it must
    // go before the screen is closed.
    page_.reset();
    closePageScreen();
  }

  // Words and settings the page should find at its start must be in place before this call, since
  // it reads both while being created and shown.
  void makePage() {
    page_ = std::make_unique<WordbookPage>();
    ASSERT_NE(page_->create(frame_, pageRect(), store_.get()), kNoWindow);
    page_->show(true);
    pumpFor(0);
  }
  // The first value is 1 for time order and 0 for alphabetical, the second 1 for shown meanings.
  // The other three are only there to be found again after the page has saved.
  void writeSettings(int sortByTime, int showTrans) {
    WordbookSettings s;
    s.values = {sortByTime, showTrans, 7, 8, 9};
    ASSERT_TRUE(saveWordbookSettings(programValues().programDirectory, s));
  }
  void command(int id) {
    // The send returns when the handler is done; the pump then deals with what the handler queued.
    sendMessage(page_->window(), WM_COMMAND, makeWParam(id, 0), 0);
    pumpFor(0);
  }
  // The popup's items as they stand after it was announced.
  unsigned itemState(int position) {
    // The page sets the grey state when the popup is announced, so without this message the state
    // read would be that of an earlier moment.
    sendMessage(page_->window(), mn::WM_INITMENUPOPUP, static_cast<WParam>(page_->popupMenu()), 1);
    return mn::getMenuState(page_->popupMenu(), position, mn::MF_BYPOSITION);
  }
  std::u16string itemText(int position) {
    return mn::getMenuString(page_->popupMenu(), position, mn::MF_BYPOSITION);
  }
  std::vector<std::u16string> listedWords() {
    std::vector<std::u16string> words;
    for (int i = 0; i < page_->list().rowCount(); ++i) {
      if (!page_->list().isMoreRow(i)) words.push_back(page_->list().wordRow(i)->word());
    }
    return words;
  }

  // A new store on the same folder, as the next start opens it.
  StoreResult openStoreAgain() {
    // A page made earlier would still point to the old store, so call this only while no page
    // exists.
    store_ = std::make_unique<WordbookStore>();
    store_->setDirectory(text::toUtf16(programFolder_ + "wordbook"));
    return store_->openStore();
  }
  // Dark pixels in the middle band of the page: its text is drawn.
  int drawnInTheMiddle() {
    Rect c = getClientRect(page_->window());
    int dark = 0;
    for (int x = 0; x < c.width(); ++x) {
      // A band of 60 pixel lines around the centre; whatever is not plain white counts, including
      // the soft edges of letters.
      for (int y = c.height() / 2 - 30; y < c.height() / 2 + 30; ++y)
        dark += pixelAt(page_->window(), {x, y}) != gdi::kWhite;
    }
    return dark;
  }

  std::unique_ptr<WordbookPage> page_;
};

TEST_F(WordbookPageTest, EmptyWordbookShowsTheTextAndGreysTheItems) {
  makePage();
  EXPECT_EQ(page_->total(), 0);
  EXPECT_FALSE(isWindowVisible(page_->list().window()));
  EXPECT_TRUE(isWindowVisible(page_->menuBar()));
  // Position 0 is view, 1 delete, 2 synchronise, 3 the meanings switch and 4 the order switch.
  for (int position : {0, 1, 3, 4, 5}) EXPECT_TRUE(itemState(position) & mn::MF_GRAYED) << position;
  EXPECT_FALSE(itemState(2) & mn::MF_GRAYED) << "sync stays available";
  EXPECT_EQ(pixelAt(page_->window(), {10, 0}), gdi::rgb(223, 238, 251));
  // Some of the empty text is drawn in the middle of the page.
  EXPECT_GT(drawnInTheMiddle(), 100);
  EXPECT_EQ(getWindowText(page_->window()), kWordbookEmptyText);
}

TEST_F(WordbookPageTest, UnreadableWordbookSaysSoInPlaceOfTheEmptyText) {
  store_->deleteDatabase();  // every later operation fails
  makePage();
  // -1 tells a failed count from 0, an empty wordbook, and so picks the other text.
  EXPECT_EQ(page_->total(), -1);
  EXPECT_FALSE(isWindowVisible(page_->list().window()));
  EXPECT_TRUE(page_->entries().empty());
  EXPECT_EQ(getWindowText(page_->window()), kWordbookUnreadableText);
}

TEST_F(WordbookPageTest, DamagedFileIsNeverShownAsAnEmptyWordbook) {
  const std::string path = store_->databasePath();
  const std::string damage(5000, 'x');
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damage;
  EXPECT_EQ(store_->openStore(), StoreResult::Failed);  // as the next start would
  makePage();
  EXPECT_EQ(getWindowText(page_->window()), kWordbookUnreadableText);
  EXPECT_GT(drawnInTheMiddle(), 100);
  for (int position : {0, 1, 3, 4, 5}) EXPECT_TRUE(itemState(position) & mn::MF_GRAYED) << position;
  // The damaged file must keep every byte: neither opening the store nor showing the page may
  // replace it with a new database.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damage);
}

// The error popups the frame was asked for, by their texts.
std::vector<std::u16string> errorTexts(const std::vector<FrameMessage>& status) {
  std::vector<std::u16string> texts;
  for (const FrameMessage& m : status)
    if (m.lParam == STATUS_ERROR) texts.push_back(reinterpret_cast<const char16_t*>(m.wParam));
  return texts;
}

// On a full storage the words still show; a deletion or a clearing that
// cannot be saved leaves the list as it is and the error popup says why.
TEST_F(WordbookPageTest, FullStorageKeepsTheListAndSaysWhyNothingChanges) {
  seedWords(3);
  // The first store is closed before the storage fills up, so the page works on one that was
  // opened under that condition.
  store_.reset();
  FullStorage full(programFolder_ + "wordbook");
  if (full.simulated()) std::cout << "no private mounts here: a file-size limit stands in for the full storage\n";
  // The result is left open on purpose: what counts is that the three words can still be read.
  static_cast<void>(openStoreAgain());
  makePage();
  ASSERT_EQ(page_->list().rowCount(), 3);
  page_->list().select(1);
  command(res::IDC_WB_DELETE);
  EXPECT_EQ(page_->list().rowCount(), 3);
  EXPECT_EQ(page_->selectedWord(), u"w0001");
  // Sends the message that follows a "yes", so the clearing runs without the modal question.
  sendMessage(page_->window(), UM_WB_CLEAR_CONFIRMED, 0, 0);
  pumpFor(0);
  EXPECT_EQ(page_->list().rowCount(), 3);
  // One text from the deletion and one from the clearing, which shows that neither failed
  // silently.
  EXPECT_EQ(errorTexts(takeFrameMessages(UM_SHOW_STATUS)),
            (std::vector<std::u16string>{kWordbookUnwritableText, kWordbookUnwritableText}));
  full.makeRoom();
  // Row 1 is still selected, and the same store can save again without being reopened.
  command(res::IDC_WB_DELETE);
  EXPECT_EQ(page_->list().rowCount(), 2);
}

TEST_F(WordbookPageTest, FirstStartOnAFullStorageSaysSoInPlaceOfTheEmptyText) {
  store_.reset();
  // With its folder gone the store would have to create the database, which the full storage
  // prevents; the page then says that it cannot write, not that it cannot read.
  std::filesystem::remove_all(programFolder_ + "wordbook");
  FullStorage full(programFolder_ + "wordbook");
  EXPECT_EQ(openStoreAgain(), StoreResult::Failed);
  makePage();
  EXPECT_EQ(getWindowText(page_->window()), kWordbookUnwritableText);
  EXPECT_GT(drawnInTheMiddle(), 100);
}

TEST_F(WordbookPageTest, LoadsAThousandAtATimeWithTheMoreRow) {
  // 2500 words load in three steps: 1000 and the more row make 1001 rows, 2000 and the more row
  // 2001, and the last 500 bring 2500 rows without a more row.
  seedWords(2500);
  writeSettings(0, 1);
  makePage();
  WordList& list = page_->list();
  ASSERT_EQ(list.rowCount(), 1001);
  EXPECT_TRUE(list.lastRowIsMore());
  EXPECT_EQ(list.wordRow(0)->word(), u"w0000");
  EXPECT_TRUE(isWindowVisible(list.window()));
  EXPECT_TRUE(itemState(0) & mn::MF_GRAYED) << "nothing selected yet";

  // Viewing the more row (from the menu) loads the next step.
  list.select(1000);
  EXPECT_TRUE(itemState(1) & mn::MF_GRAYED) << "the more row cannot be deleted";
  EXPECT_FALSE(itemState(0) & mn::MF_GRAYED);
  command(res::IDC_WB_VIEW);
  ASSERT_EQ(list.rowCount(), 2001);
  EXPECT_TRUE(list.lastRowIsMore());
  EXPECT_EQ(list.selectedIndex(), 999) << "the more row was the last row: the one above keeps the selection";

  // Enter on the more row does the same.
  list.select(2000);
  setFocus(list.window());
  key(VK_RETURN);
  ASSERT_EQ(list.rowCount(), 2500);
  EXPECT_FALSE(list.lastRowIsMore());
  // Enter on the more row uses the same view command as a word, but must not ask for the detail
  // view.
  EXPECT_TRUE(takeFrameMessages(UM_SHOW_WORD_DETAIL).empty());

  std::vector<std::u16string> words = listedWords();
  EXPECT_EQ(std::set<std::u16string>(words.begin(), words.end()).size(), 2500u) << "no word twice";
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
}

TEST_F(WordbookPageTest, TimeOrderPagesNewestFirst) {
  seedWords(1500);
  // No settings were written, so the page takes its default, time order, and starts with the word
  // seeded last.
  makePage();
  ASSERT_EQ(page_->list().rowCount(), 1001);
  EXPECT_EQ(page_->list().wordRow(0)->word(), u"w1499");
  page_->list().select(1000);
  command(res::IDC_WB_VIEW);
  std::vector<std::u16string> words = listedWords();
  ASSERT_EQ(words.size(), 1500u);
  EXPECT_EQ(words.back(), u"w0000");
  // Read from the back the words rise, so the list itself falls from w1499 to w0000 across the
  // step boundary.
  EXPECT_TRUE(std::is_sorted(words.rbegin(), words.rend()));
}

TEST_F(WordbookPageTest, TimeOrderStepsKeepWordsSavedInTheSameSecond) {
  seedWords(1500);
  // With equal times, the time alone cannot tell where the first step ended. Going on from that
  // time could repeat words or lose them; the row count and the set of distinct words rule out
  // both.
  exec("update wordbook set createTime='2020-05-05 05:05:05';");
  makePage();
  page_->list().select(1000);
  command(res::IDC_WB_VIEW);
  std::vector<std::u16string> words = listedWords();
  EXPECT_EQ(words.size(), 1500u);
  EXPECT_EQ(std::set<std::u16string>(words.begin(), words.end()).size(), 1500u);
  EXPECT_FALSE(page_->list().lastRowIsMore());
}

// A step whose anchor the store cannot find again (a word from the server
// that is not valid UTF-8 reads back changed) still brings the rest.
TEST_F(WordbookPageTest, TimeOrderStepAfterAnAnchorThatCannotBeFoundStillLoadsTheRest) {
  seedWords(1500);
  // The first step runs from w1499 down to w0500, exactly 1000 rows, so the changed word is the
  // last one loaded and the one the next step starts from.
  exec("update wordbook set word=cast(x'77ff30' as text) where word='w0500';");  // the 1,000th newest
  makePage();
  page_->list().select(1000);
  command(res::IDC_WB_VIEW);
  EXPECT_EQ(listedWords().size(), 1500u);
  EXPECT_FALSE(page_->list().lastRowIsMore());
}

TEST_F(WordbookPageTest, ViewingAnEntryRendersItAndAsksForTheDetailView) {
  seedWords(3);
  makePage();
  page_->list().select(0);
  command(res::IDC_WB_VIEW);
  EXPECT_EQ(takeFrameMessages(UM_SHOW_WORD_DETAIL).size(), 1u);
  std::u16string html = PageRenderer::instance().wordbookHtml();
  // The same stored meaning appears in three forms: list items in the rendered page, <br/> marks
  // in the entry, and a space in the list row.
  EXPECT_NE(html.find(u"w0002"), std::u16string::npos);
  EXPECT_NE(html.find(u"<li>meaning of w0002</li><li>line two</li>"), std::u16string::npos);
  EXPECT_EQ(page_->entries()[0].trans, u"meaning of w0002<br/>line two") << "line marks kept for the page";
  EXPECT_EQ(page_->list().wordRow(0)->meaning(), u"meaning of w0002 line two");
  EXPECT_EQ(page_->selectedWord(), u"w0002");

  // Nothing selected: nothing happens.
  page_->list().select(-1);
  command(res::IDC_WB_VIEW);
  // The count still includes the request from the first viewing, so 1 means that nothing was
  // added.
  EXPECT_EQ(takeFrameMessages(UM_SHOW_WORD_DETAIL).size(), 1u);
}

TEST_F(WordbookPageTest, DeletingTheLastRowSelectsTheOneAbove) {
  seedWords(3);
  makePage();
  page_->list().select(2);  // w0000, the oldest
  command(res::IDC_WB_DELETE);
  EXPECT_FALSE(store_->containsWord(u"w0000"));
  EXPECT_EQ(page_->total(), 2);
  EXPECT_EQ(page_->entries().size(), 2u);
  EXPECT_EQ(page_->list().selectedIndex(), 1);
  EXPECT_EQ(page_->selectedWord(), u"w0001");

  // The list now holds w0002 and w0001; deleting the first leaves w0001 at index 0, still
  // selected.
  page_->list().select(0);
  command(res::IDC_WB_DELETE);
  EXPECT_EQ(page_->selectedWord(), u"w0001") << "the following row moved into its place";
  EXPECT_EQ(store_->countWords(), 1);
}

TEST_F(WordbookPageTest, OrderAndMeaningSwitchesSurviveARestart) {
  seedWords(3);
  makePage();
  // Each switch names what choosing it will do, not the present state: time order offers the
  // alphabetical one, and shown meanings offer hiding.
  EXPECT_EQ(itemText(4), u"按字母排序");
  EXPECT_EQ(itemText(3), u"隐藏释义");
  EXPECT_EQ(listedWords(), (std::vector<std::u16string>{u"w0002", u"w0001", u"w0000"}));

  command(res::IDC_WB_ORDER);
  EXPECT_EQ(itemText(4), u"按时间排序");
  // Changing the text must keep the command number, or the item would stop working after its first
  // use.
  EXPECT_EQ(mn::getMenuItemID(page_->popupMenu(), 4), res::IDC_WB_ORDER);
  EXPECT_EQ(listedWords(), (std::vector<std::u16string>{u"w0000", u"w0001", u"w0002"}));

  // Hiding meanings redraws without reloading: a word saved meanwhile does
  // not appear.
  EXPECT_EQ(store_->addWord(u"zebra", u"", u"斑马"), StoreResult::Ok);
  command(res::IDC_WB_MEANINGS);
  EXPECT_EQ(itemText(3), u"显示释义");
  EXPECT_EQ(mn::getMenuItemID(page_->popupMenu(), 3), res::IDC_WB_MEANINGS);
  EXPECT_FALSE(wordListMeaningsShown());
  EXPECT_EQ(page_->list().rowCount(), 3);
  EXPECT_EQ(automation::runCommand("items 6020"), "ok selected=-1\nw0000\nw0001\nw0002\n.\n");

  page_.reset();  // writes "wbconf"
  WordbookSettings saved;
  ASSERT_TRUE(loadWordbookSettings(programValues().programDirectory, saved));
  EXPECT_EQ(saved.values[0], 0);
  EXPECT_EQ(saved.values[1], 0);

  // The switch is shared by the process, so it is turned on first; finding it off afterwards can
  // only come from the saved settings.
  setWordListMeaningsShown(true);
  makePage();
  EXPECT_EQ(itemText(4), u"按时间排序");
  EXPECT_EQ(itemText(3), u"显示释义");
  EXPECT_FALSE(wordListMeaningsShown());
  EXPECT_EQ(page_->list().wordRow(0)->word(), u"w0000");

  command(res::IDC_WB_MEANINGS);
  // Changing the order reads the database again, which is why the word saved earlier appears only
  // now.
  command(res::IDC_WB_ORDER);
  EXPECT_EQ(itemText(3), u"隐藏释义");
  EXPECT_EQ(itemText(4), u"按字母排序");
  EXPECT_EQ(page_->list().wordRow(0)->word(), u"zebra") << "time order: the newest first";
}

TEST_F(WordbookPageTest, FurtherWordsKeptInWbconfAreWrittenBack) {
  writeSettings(1, 1);
  makePage();
  page_.reset();
  WordbookSettings saved;
  ASSERT_TRUE(loadWordbookSettings(programValues().programDirectory, saved));
  // The page uses the first two values and must hand back 7, 8 and 9 unchanged.
  EXPECT_EQ(saved.values, (std::array<std::int32_t, 5>{1, 1, 7, 8, 9}));
}

TEST_F(WordbookPageTest, ClearingAsksFirst) {
  seedWords(5);
  makePage();
  // The question popup is modal: its "确定" is pressed from inside its loop.
  bool asked = false;
  // Must be queued before the command, which does not return until the popup closes; the call then
  // runs inside the popup's loop. Key 0 confirms and key 1 cancels.
  queueCall([&] {
    asked = noticePopup().isOpen() && noticePopup().kind() == NoticePopup::Question &&
            noticePopup().text() == u"确定要删除单词本中所有单词?";
    menubar::pressKey(noticePopup().menuBar(), 0);
  });
  command(res::IDC_WB_CLEAR);
  pumpFor(0);
  EXPECT_TRUE(asked);
  EXPECT_EQ(store_->countWords(), 0);
  EXPECT_TRUE(page_->entries().empty());
  EXPECT_EQ(page_->list().rowCount(), 0);
  EXPECT_TRUE(page_->dirty()) << "the next showing reads the database again";
  EXPECT_EQ(page_->total(), 0);

  // "取消" leaves everything as it was.
  seedWords(2);
  // The words were seeded past the page, so its list has to be read again before the cancelled
  // clearing can prove that it kept them.
  page_->reloadList();
  queueCall([] { menubar::pressKey(noticePopup().menuBar(), 1); });
  command(res::IDC_WB_CLEAR);
  pumpFor(0);
  EXPECT_EQ(store_->countWords(), 2);
  EXPECT_EQ(page_->list().rowCount(), 2);
}

TEST_F(WordbookPageTest, SyncAsksForTheLoginAndGlobalCommandsGoToTheMainWindow) {
  makePage();
  // The command starts no exchange by itself; it only asks the frame for the login page.
  command(res::IDC_WB_SYNC);
  EXPECT_EQ(takeFrameMessages(UM_SHOW_LOGIN).size(), 1u);
  for (int id : {res::IDC_EXIT, res::IDC_ABOUT, res::IDC_CHECK_UPDATE, res::IDC_RECOMMEND, res::IDC_TRAFFIC,
                 res::IDC_MINIMISE}) {
    // Recorded messages stay until cleared, so without this the second command would already count
    // two.
    frameMessages().clear();
    command(id);
    std::vector<FrameMessage> got = takeFrameMessages(WM_COMMAND);
    ASSERT_EQ(got.size(), 1u) << id;
    EXPECT_EQ(loWord(got[0].wParam), static_cast<unsigned>(id));
  }
}

TEST_F(WordbookPageTest, ShowingReloadsOnlyWhenDirty) {
  seedWords(2);
  makePage();
  ASSERT_EQ(page_->list().rowCount(), 2);
  EXPECT_EQ(store_->addWord(u"apple", u"", u"苹果"), StoreResult::Ok);
  // Hiding and showing alone keeps the old two rows although the store holds three words; only the
  // dirty mark makes the next showing read them.
  page_->show(false);
  EXPECT_FALSE(isWindowVisible(page_->menuBar()));
  page_->show(true);
  EXPECT_EQ(page_->list().rowCount(), 2);
  page_->setDirty();
  page_->show(false);
  page_->show(true);
  EXPECT_EQ(page_->list().rowCount(), 3);
}

}  // namespace
}  // namespace lexora::test
