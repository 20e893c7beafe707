// The offline dictionary file "lxdict.lxd": a 150-byte header of hexadecimal
// numbers, an English and a Chinese first-level index kept in memory, and
// blocks of headword records and entry texts read on demand.
//
// The file is mapped into memory once (only the part that its six-digit
// numbers can reach); a lookup then searches the block's bytes where they
// lie and decodes only the words and the entry it hands out.
//
// The reader never trusts the file: every offset and length is checked
// against the file size and against the buffer it points into, a record that
// runs past its buffer ends the parse of that buffer, and an entry outside
// the file fails its lookup. Nothing it reads can make it over-read, loop or
// allocate more than the file holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/Direction.h"
#include "platform/mapped_file.h"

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
  // A missing file, one that is no regular file (a FIFO, a device: refused
  // at once, never waited on) or an unreadable header leaves the object
  // closed and returns false; every lookup on a closed object fails.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return open_; }

  // Replace the English (Chinese) block list with the decoded records of
  // the block at the language's block base + offset. False when the block
  // lies outside the file, or a record ran past the block (the list then
  // keeps the records before it). The lookups below do not need this list:
  // they search the block where it lies in the file.
  bool readEnglishBlock(int offset, int length);
  bool readChineseBlock(int offset, int length);

  // The entry text at the language's entry base + offset, decoded to UTF-16;
  // the English form turns the phonetic letter code into phonetic symbols.
  // False (and `out` empty) when the entry lies outside the file.
  bool readEnglishEntry(int offset, int length, std::u16string& out);
  bool readChineseEntry(int offset, int length, std::u16string& out);

  // Searches (see DictionaryFileSearch.cpp for the exact rules).
  bool suggest(const std::u16string& query, Direction direction,
               std::vector<std::u16string>& list);
  bool entryOfSuggestion(int i, Direction direction, std::u16string& entry,
                         std::u16string* headword = nullptr);
  bool exactLookup(std::u16string query, std::u16string& entry);

  int header(HeaderField f) const { return header_[f]; }
  bool isLarge() const { return header_[HEADER_HEADWORDS] >= kLargeDictionaryHeadwords; }
  long fileSize() const { return static_cast<long>(file_.fileSize()); }
  // The decoded records of a first-level index (made on each call: the
  // reader itself keeps only where each record lies).
  std::vector<IndexRecord> index(Direction d) const;
  std::size_t indexSize(Direction d) const { return views(d).records.size(); }
  // The block list of the last readEnglishBlock (readChineseBlock).
  const std::vector<BlockRecord>& block(Direction d) const {
    return d == DIRECTION_CHINESE ? zhBlock_ : enBlock_;
  }
  // False when the index of that language was cut short by a fault (outside
  // the file, or a record running past its end).
  bool indexComplete(Direction d) const {
    return d == DIRECTION_CHINESE ? zhIndexComplete_ : enIndexComplete_;
  }
  // The records behind the words of the last suggestion lookup, in order
  // (decoded on each call: the reader keeps only where they lie).
  std::vector<BlockRecord> suggestionRecords() const;

  // Bytes held by the two indexes.
  std::size_t indexMemory() const;

  // Where a word lies in the file.
  struct WordSpan {
    std::uint32_t at = 0;
    std::uint32_t length = 0;
  };
  // An index record: the leading key of its first word (see leadingKey),
  // which the search compares first, the word where it lies, and its
  // block's place. One record of 24 bytes, so that a step of the search
  // reads one cache line.
  struct IndexView {
    std::uint64_t key = 0;
    WordSpan word;
    int offset = 0;
    int length = 0;
  };

private:
  // A first-level index: its records in file order.
  struct Index {
    std::vector<IndexView> records;
  };
  const Index& views(Direction d) const { return d == DIRECTION_CHINESE ? zhIndex_ : enIndex_; }
  std::string_view wordOf(WordSpan w) const { return file_.bytes().substr(w.at, w.length); }
  // The entry offset and length of the block record whose word is `w`:
  // they stand in the nine bytes before it.
  void numbersOf(WordSpan w, int& offset, int& length) const;
  bool range(long offset, long length, std::string_view& out) const;
  bool loadIndex(int offset, int length, Index& index);
  bool blockBytes(Direction d, int offset, int length, std::string_view& out) const;
  bool viewBlock(Direction d, int offset, int length, std::size_t most = SIZE_MAX);
  void prefetchBlockStart(Direction d, int offset, int length) const;
  bool readBlock(Direction d, int offset, int length);
  bool readEntry(Direction d, int offset, int length, std::u16string& out);
  int findBlockOf(Direction d, std::u16string_view query) const;
  int searchView(std::u16string_view query, int* start) const;
  void keepSuggestions(const WordSpan* gathered, std::size_t count, std::u16string_view query,
                       std::vector<std::u16string>& list);
  void releaseLargeView();

  // Most records a block view keeps room for after use; a corrupt length
  // that made it larger gives the room back at once.
  static constexpr std::size_t kKeptViewRecords = 4096;

  platform::fs::MappedFile file_;
  bool open_ = false;
  int header_[kHeaderFieldCount] = {};
  Index enIndex_, zhIndex_;
  std::vector<WordSpan> view_;  // the words of the block a lookup searches
  std::vector<BlockRecord> enBlock_, zhBlock_;
  // Where the words of the last suggestion lookup lie: the first
  // suggestionCount_ of suggestions_.
  std::array<WordSpan, kSuggestionLimit> suggestions_{};
  std::size_t suggestionCount_ = 0;
  bool enIndexComplete_ = false, zhIndexComplete_ = false;
};

// Turns the phonetic letter code of an English entry into phonetic symbols:
// the first "/" becomes "[", the next "]", and the code letters between them
// become their symbols.
void applyPhoneticCode(std::u16string& text);

// Appends the UTF-16 form of UTF-8 bytes to `out` (ill-formed input gives
// U+FFFD).
void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out);

}  // namespace lexora
