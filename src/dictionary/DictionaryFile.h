// The offline dictionary file "lxdict.lxd": a 150-byte header of hexadecimal
// numbers, an English and a Chinese first-level index kept in memory, and
// blocks of headword records and entry texts read on demand.
//
// The reader never trusts the file: every offset and length is checked
// against the file size and against the buffer it points into, a record that
// runs past its buffer ends the parse of that buffer, and an entry outside
// the file fails its lookup. Nothing it reads can make it over-read, loop or
// allocate more than the file holds.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/Direction.h"

namespace lexora {

// True when the opened dictionary has at least 100000 headwords (the large
// edition). Set by DictionaryFile::open, read by the About dialog.
extern bool LargeDictionary;

// One record of a first-level index or of a block: the word decoded from
// UTF-8, and the offset and length read with it.
struct IndexRecord {
  std::u16string word;
  int offset = 0;
  int length = 0;
};
using BlockRecord = IndexRecord;

// Header numbers, in file order.
enum HeaderField : int {
  HEADER_EN_INDEX_OFFSET,
  HEADER_EN_INDEX_LENGTH,
  HEADER_ZH_INDEX_OFFSET,
  HEADER_ZH_INDEX_LENGTH,
  HEADER_EN_BLOCK_BASE,
  HEADER_EN_ENTRY_BASE,
  HEADER_ZH_BLOCK_BASE,
  HEADER_ZH_ENTRY_BASE,
  HEADER_EXTRA,
  HEADER_DIGIT1,
  HEADER_DIGIT2,
  HEADER_HEADWORDS,
  kHeaderFieldCount,
};

inline constexpr int kHeaderSize = 150;
inline constexpr int kSuggestionLimit = 20;
inline constexpr int kLargeDictionaryHeadwords = 100000;

// Decodes a fixed-width hexadecimal field (both letter cases). Returns -1
// when a character is not a hexadecimal digit.
long decodeHexField(const char* p, int width);

class DictionaryFile {
public:
  DictionaryFile() = default;
  ~DictionaryFile();
  DictionaryFile(const DictionaryFile&) = delete;
  DictionaryFile& operator=(const DictionaryFile&) = delete;

  // Opens `path`, reads the header and loads both first-level indexes.
  // A missing file or an unreadable header leaves the object closed and
  // returns false; every lookup on a closed object fails.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }

  // Replace the English (Chinese) block list with the records of the block
  // at the language's block base + offset. False when the block lies outside
  // the file, or a record ran past the block (the list then keeps the
  // records before it).
  bool readEnglishBlock(int offset, int length);
  bool readChineseBlock(int offset, int length);

  // The entry text at the language's entry base + offset, decoded to UTF-16;
  // the English form turns the phonetic letter code into phonetic symbols.
  // False (and `out` empty) when the entry lies outside the file.
  bool readEnglishEntry(int offset, int length, std::u16string& out);
  bool readChineseEntry(int offset, int length, std::u16string& out);

  // Searches (see the .cpp for the exact rules).
  bool suggest(const std::u16string& query, Direction direction,
               std::vector<std::u16string>& list);
  bool entryOfSuggestion(int i, Direction direction, std::u16string& entry,
                         std::u16string* headword = nullptr);
  bool exactLookup(std::u16string query, std::u16string& entry);

  int header(HeaderField f) const { return header_[f]; }
  bool isLarge() const { return header_[HEADER_HEADWORDS] >= kLargeDictionaryHeadwords; }
  long fileSize() const { return fileSize_; }
  const std::vector<IndexRecord>& index(Direction d) const {
    return d == DIRECTION_CHINESE ? zhIndex_ : enIndex_;
  }
  const std::vector<BlockRecord>& block(Direction d) const {
    return d == DIRECTION_CHINESE ? zhBlock_ : enBlock_;
  }
  // False when the index of that language was cut short by a fault (outside
  // the file, or a record running past its end).
  bool indexComplete(Direction d) const {
    return d == DIRECTION_CHINESE ? zhIndexComplete_ : enIndexComplete_;
  }
  const std::vector<BlockRecord>& suggestionRecords() const { return suggestions_; }

  // Bytes held by the two indexes (records and their words).
  std::size_t indexMemory() const;

private:
  bool readAt(long offset, int length, std::string& out);
  bool loadIndex(int offset, int length, std::vector<IndexRecord>& index);
  bool readBlock(Direction d, int offset, int length);
  bool readEntry(Direction d, int offset, int length, std::u16string& out);
  void releaseLargeBuffer();

  static constexpr std::size_t kKeptBufferBytes = 64 * 1024;

  std::FILE* file_ = nullptr;
  long fileSize_ = 0;
  int header_[kHeaderFieldCount] = {};
  std::vector<IndexRecord> enIndex_, zhIndex_;
  std::vector<BlockRecord> enBlock_, zhBlock_;
  std::vector<BlockRecord> suggestions_;
  bool enIndexComplete_ = false, zhIndexComplete_ = false;
  std::string buffer_;  // bytes of the last block or entry read; at most 16 MiB, kept only up to 64 KiB
};

// Turns the phonetic letter code of an English entry into phonetic symbols:
// the first "/" becomes "[", the next "]", and the code letters between them
// become their symbols.
void applyPhoneticCode(std::u16string& text);

// Parses a first-level index buffer into `out`. Returns true when the whole
// buffer was consumed by whole records.
bool parseIndexRecords(std::string_view buf, std::vector<IndexRecord>& out);
// Parses a block buffer into `out` (reusing its strings). Returns true when
// the whole buffer was consumed by whole records.
bool parseBlockRecords(std::string_view buf, std::vector<BlockRecord>& out);

// Appends the UTF-16 form of UTF-8 bytes to `out` (ill-formed input gives
// U+FFFD).
void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out);

}  // namespace lexora
