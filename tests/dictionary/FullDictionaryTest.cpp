// Checks of the full dictionary that scripts/data builds from the open data.
// Skipped when it has not been built (the tests never need it).
#include <gtest/gtest.h>

#include <filesystem>

#include "LxdCommands.h"
#include "PhoneticMap.h"
#include "dictionary/DictionaryFile.h"

namespace lexora {
namespace {

class FullDictionary : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(LEXORA_FULL_DICTIONARY)) GTEST_SKIP() << "run scripts/setup --data to build " LEXORA_FULL_DICTIONARY;
    ASSERT_TRUE(file.open(LEXORA_FULL_DICTIONARY));
  }
  DictionaryFile file;
};

TEST_F(FullDictionary, VerifiesAndIsTheLargeEdition) {
  long count = 0;
  std::string fault;
  ASSERT_TRUE(lxd::verifyDictionary(LEXORA_FULL_DICTIONARY, count, fault)) << fault;
  EXPECT_GE(count, kLargeDictionaryHeadwords);
  EXPECT_TRUE(LargeDictionary);
  std::u16string entry;
  ASSERT_TRUE(file.exactLookup(u"Hello", entry));
  EXPECT_EQ(entry.rfind(u"[h", 0), 0u);
  ASSERT_TRUE(file.exactLookup(u"中国", entry));
  EXPECT_EQ(entry.rfind(u"[zhōng guó]\\n", 0), 0u);
  std::vector<std::u16string> list;
  std::u16string q = u"inter";
  ASSERT_TRUE(file.suggest(q, detectDirection(q), list));
  EXPECT_EQ(list.size(), 20u);
}

// Every phonetic line holds only characters that have a phonetic picture.
// The page takes for the phonetic what lies between the first "[" and the
// first "]" when the first line break follows that "]" directly.
TEST_F(FullDictionary, PhoneticLinesHoldOnlyDrawableCharacters) {
  long checked = 0;
  for (Direction d : {DIRECTION_ENGLISH, DIRECTION_CHINESE}) {
    const std::vector<IndexRecord> index = file.index(d);
    for (std::size_t i = 0; i < index.size(); i += 7) {
      ASSERT_TRUE(d == DIRECTION_ENGLISH ? file.readEnglishBlock(index[i].offset, index[i].length)
                                         : file.readChineseBlock(index[i].offset, index[i].length));
      std::vector<BlockRecord> block = file.block(d);
      for (const BlockRecord& r : block) {
        std::u16string entry;
        ASSERT_TRUE(d == DIRECTION_ENGLISH ? file.readEnglishEntry(r.offset, r.length, entry)
                                           : file.readChineseEntry(r.offset, r.length, entry));
        std::size_t open = entry.find(u'['), close = entry.find(u']'), brk = entry.find(u"\\n");
        if (open == std::u16string::npos || close == std::u16string::npos || brk != close + 1) continue;
        for (std::size_t k = open + 1; k < close; ++k) {
          ASSERT_TRUE(lxd::isDrawable(entry[k])) << "U+" << std::hex << int(entry[k]) << " in an entry of block " << i;
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 10000);
}

}  // namespace
}  // namespace lexora
