// The lookups that the dictionary page asks of the file while the user
// types: suggestions for a prefix, the entry of a suggestion, and the entry
// of an exact headword. They compare the query with the words where they lie
// in the file; only the suggested words and the entry are decoded.
#include "dictionary/BlockSearch.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/Utf8Units.h"

namespace lexora {

int DictionaryFile::findBlockOf(Direction d, std::u16string_view query) const {
  const Index& idx = views(d);
  const std::uint64_t key = leadingKey(query);
  return findBlockWith(static_cast<int>(idx.records.size()), [&](int i) {
    if (key != idx.keys[i]) return key < idx.keys[i] ? -1 : 1;
    return compareWordUtf8(query, wordOf(idx.records[i].word));
  });
}

int DictionaryFile::searchView(std::u16string_view query, int* start) const {
  return searchBlockWith(
      static_cast<int>(view_.size()), [&](int i) { return compareWordUtf8(query, wordOf(view_[i])); }, start);
}

// Decodes the gathered words and keeps, in order, those that contain the
// query. Words are decoded on the stack (a long one in a string of its own);
// the kept ones go into the strings of earlier lookups, reusing their room.
void DictionaryFile::keepSuggestions(const WordSpan* gathered, std::size_t count, std::u16string_view query) {
  constexpr std::size_t kShortWord = 128;
  char16_t shortWord[kShortWord];
  std::u16string longWord;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view bytes = wordOf(gathered[i]);
    char16_t* units = shortWord;
    if (bytes.size() > kShortWord) {
      longWord.resize(bytes.size());
      units = longWord.data();
    }
    std::u16string_view word(units, decodeUtf8To(bytes, units));
    if (!wordContains(word, query)) continue;
    if (kept == suggestions_.size()) suggestions_.emplace_back();
    BlockRecord& r = suggestions_[kept++];
    r.word.assign(word);
    numbersOf(gathered[i], r.offset, r.length);
  }
  suggestionCount_ = kept;
}

// Gathers at most 20 headwords from the query's position onwards, reading
// at most one further block when the first one ends early, then keeps only
// the words that contain the query. At the end of the alphabet (the last
// block ends before 20 words) the partial list is returned as a success:
// those are exactly the words a user typing there expects to see.
bool DictionaryFile::suggest(const std::u16string& query, Direction direction,
                             std::vector<std::u16string>& list) {
  suggestionCount_ = 0;
  if (!open_ || (direction != DIRECTION_ENGLISH && direction != DIRECTION_CHINESE)) {
    list.clear();
    return false;
  }
  const std::vector<IndexView>& idx = views(direction).records;
  int b = findBlockOf(direction, query);
  // A block outside the file gives nothing to suggest; one cut short by a
  // fault still offers the records read before it.
  if (b < 0 || (!viewBlock(direction, idx[b].offset, idx[b].length) && view_.empty())) {
    list.clear();
    releaseLargeView();
    return false;
  }
  WordSpan gathered[kSuggestionLimit];
  std::size_t count = 0;
  auto gather = [&](std::size_t from) {
    for (std::size_t i = from; i < view_.size() && count < kSuggestionLimit; ++i) gathered[count++] = view_[i];
  };
  int start = 0;
  int at = searchView(query, &start);
  gather(static_cast<std::size_t>(at >= 0 ? at : start));
  if (count < kSuggestionLimit && b + 1 < static_cast<int>(idx.size())) {
    // Only the records still wanted: a record after them could not change
    // which of the first ones are found.
    viewBlock(direction, idx[b + 1].offset, idx[b + 1].length, kSuggestionLimit - count);
    gather(0);
  }
  releaseLargeView();
  keepSuggestions(gathered, count, query);
  // The caller's strings are reused too.
  list.resize(suggestionCount_);
  for (std::size_t i = 0; i < suggestionCount_; ++i) list[i] = suggestions_[i].word;
  return true;
}

bool DictionaryFile::entryOfSuggestion(int i, Direction direction, std::u16string& entry,
                                       std::u16string* headword) {
  entry.clear();
  if (i < 0 || static_cast<std::size_t>(i) >= suggestionCount_) return false;
  if (direction != DIRECTION_ENGLISH && direction != DIRECTION_CHINESE) return false;
  const BlockRecord& r = suggestions_[static_cast<std::size_t>(i)];
  if (headword) *headword = r.word;
  return readEntry(direction, r.offset, r.length, entry);
}

// Detects the direction, finds the block, reads it afresh, finds the exact
// headword (compared lower-cased) and reads its entry.
bool DictionaryFile::exactLookup(std::u16string query, std::u16string& entry) {
  entry.clear();
  Direction d = detectDirection(query);
  if (!open_ || d == DIRECTION_NONE) return false;
  const std::vector<IndexView>& idx = views(d).records;
  int b = findBlockOf(d, query);
  if (b < 0) return false;
  viewBlock(d, idx[b].offset, idx[b].length);
  int at = searchView(query, nullptr);
  int offset = 0, length = 0;
  if (at >= 0) numbersOf(view_[static_cast<std::size_t>(at)], offset, length);
  releaseLargeView();
  return at >= 0 && readEntry(d, offset, length, entry);
}

}  // namespace lexora
