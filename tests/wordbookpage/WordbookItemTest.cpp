// The dictionary page's "添加到单词本" over a wordbook that cannot save the
// change (a damaged file, a full storage): the notice strip says the word
// was not saved, or not removed, and never that it was. On the dictionary
// page's own headless harness with the fixture dictionary.
#include <gtest/gtest.h>

#include <fstream>

#include "dictionarypage/PageHarness.h"
#include "platform/text.h"
#include "wordbook/StorageTraps.h"

namespace lexora::test {
namespace {

using namespace platform;

std::u16string chooseWordbookItem(PageHarness& handset, std::u16string_view word) {
  handset.retype(word);
  sendMessage(handset.page().window(), WM_COMMAND, IDC_DICT_WORDBOOK, 0);
  pumpFor(0);
  EXPECT_TRUE(handset.page().noticeStrip().shown());
  return getWindowText(handset.page().noticeStrip().window());
}

TEST(WordbookItemTest, DamagedWordbookSaysTheWordWasNotSaved) {
  PageHarness handset{Screen::Big};
  std::ofstream(handset.wordbook().databasePath(), std::ios::trunc) << std::string(5000, 'x');
  EXPECT_EQ(handset.wordbook().openStore(), StoreResult::Failed);  // as the next start would
  EXPECT_EQ(chooseWordbookItem(handset, u"abandon"), u"单词未能保存");
  EXPECT_FALSE(handset.wordbook().containsWord(u"abandon"));
}

TEST(WordbookItemTest, FullStorageSaysTheWordWasNotRemovedOrSaved) {
  PageHarness handset{Screen::Small};
  EXPECT_EQ(chooseWordbookItem(handset, u"abandon"), kWordAdded);
  FullStorage full(handset.programFolder() + "wordbook");
  if (full.simulated()) std::cout << "no private mounts here: a file-size limit stands in for the full storage\n";
  static_cast<void>(handset.wordbook().openStore());  // on the full storage
  EXPECT_EQ(chooseWordbookItem(handset, u"abandon"), u"单词未能从单词本删除");
  EXPECT_TRUE(handset.wordbook().containsWord(u"abandon"));
  EXPECT_EQ(chooseWordbookItem(handset, u"apple"), u"单词未能保存");
  full.makeRoom();
  EXPECT_EQ(chooseWordbookItem(handset, u"apple"), kWordAdded);
}

}  // namespace
}  // namespace lexora::test
