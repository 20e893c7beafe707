// The window thread and the network worker thread using one store at the
// same time: pages add, remove and list while answers are applied.
#include <thread>

#include "WordbookFixture.h"

namespace lexora::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class WordbookThreadsTest : public WordbookFixture {
protected:
  ZoneGuard zone_{"UTC0"};
};

TEST_F(WordbookThreadsTest, PagesAndAnswersInterleaveWithoutLosingRows) {
  ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  constexpr int kWords = 60;
  std::thread worker([&] {
    for (int i = 0; i < kWords; ++i) {
      AlterRecord a{OPTYPE_ADDED, false, "server" + std::to_string(i), "", "", "1600000000"};
      store_->onSyncReply(0, 1000 + i, {a});
      store_->buildActionList();
    }
  });
  int failures = 0;
  for (int i = 0; i < kWords; ++i) {
    std::u16string word = platform::text::toUtf16("local" + std::to_string(i));
    failures += store_->addWord(word, u"", u"") != StoreResult::Ok;
    if (i % 3 == 0) failures += store_->removeWord(word) != StoreResult::Ok;
    std::vector<WordEntry> page;
    failures += store_->listWords(u"", page, 0, 20, i % 2 == 0) != StoreResult::Ok;
    failures += store_->countWords() < 0;
  }
  worker.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(rows("select count(*) from wordbook where word like 'server%' and opType=88"),
            (Rows{{std::to_string(kWords)}}));
  // Removed words are purged once an exchange has carried them; the live
  // ones all stay.
  EXPECT_EQ(rows("select count(*) from wordbook where word like 'local%' and opType=31"),
            (Rows{{std::to_string(kWords - kWords / 3)}}));
  EXPECT_EQ(store_->svrtime(), 1000 + kWords - 1);
}

}  // namespace
}  // namespace lexora::test
