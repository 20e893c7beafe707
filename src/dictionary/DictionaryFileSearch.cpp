// The lookups that the dictionary page asks of the file while the user
// types: suggestions for a prefix, the entry of a suggestion, and the entry
// of an exact headword.
#include "dictionary/BlockSearch.h"
#include "dictionary/DictionaryFile.h"

namespace lexora {
namespace {

// Appends records from position `from` on until the list holds 20.
void gather(const std::vector<BlockRecord>& records, std::size_t from, std::vector<BlockRecord>& out) {
  for (std::size_t i = from; i < records.size() && out.size() < kSuggestionLimit; ++i) out.push_back(records[i]);
}

// Keeps the records whose headword contains the query, in order.
void keepContaining(std::vector<BlockRecord>& records, const std::u16string& query) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!wordContains(records[i].word, query)) continue;
    if (kept != i) records[kept] = std::move(records[i]);
    ++kept;
  }
  records.resize(kept);
}

}  // namespace

// Gathers at most 20 headwords from the query's position onwards, reading
// at most one further block when the first one ends early, then keeps only
// the words that contain the query. At the end of the alphabet (the last
// block ends before 20 words) the partial list is returned as a success:
// those are exactly the words a user typing there expects to see.
bool DictionaryFile::suggest(const std::u16string& query, Direction direction,
                             std::vector<std::u16string>& list) {
  suggestions_.clear();
  list.clear();
  if (!file_ || (direction != DIRECTION_ENGLISH && direction != DIRECTION_CHINESE)) return false;
  const std::vector<IndexRecord>& idx = index(direction);
  int b = findBlock(idx, query);
  if (b < 0) return false;
  const std::vector<BlockRecord>& records = block(direction);
  // A block outside the file gives nothing to suggest; one cut short by a
  // fault still offers the records read before it.
  if (!readBlock(direction, idx[b].offset, idx[b].length) && records.empty()) return false;
  int start = 0;
  int at = searchBlock(records, query, &start);
  gather(records, static_cast<std::size_t>(at >= 0 ? at : start), suggestions_);
  if (suggestions_.size() < kSuggestionLimit && b + 1 < static_cast<int>(idx.size())) {
    readBlock(direction, idx[b + 1].offset, idx[b + 1].length);
    gather(records, 0, suggestions_);
  }
  keepContaining(suggestions_, query);
  for (const BlockRecord& r : suggestions_) list.push_back(r.word);
  return true;
}

bool DictionaryFile::entryOfSuggestion(int i, Direction direction, std::u16string& entry,
                                       std::u16string* headword) {
  entry.clear();
  if (i < 0 || i >= static_cast<int>(suggestions_.size())) return false;
  if (direction != DIRECTION_ENGLISH && direction != DIRECTION_CHINESE) return false;
  const BlockRecord& r = suggestions_[i];
  if (headword) *headword = r.word;
  return readEntry(direction, r.offset, r.length, entry);
}

// Detects the direction, finds the block, reads it afresh, finds the exact
// headword (compared lower-cased) and reads its entry.
bool DictionaryFile::exactLookup(std::u16string query, std::u16string& entry) {
  entry.clear();
  Direction d = detectDirection(query);
  if (!file_ || d == DIRECTION_NONE) return false;
  const std::vector<IndexRecord>& idx = index(d);
  int b = findBlock(idx, query);
  if (b < 0) return false;
  readBlock(d, idx[b].offset, idx[b].length);
  int at = searchBlock(block(d), query);
  if (at < 0) return false;
  const BlockRecord& r = block(d)[at];
  return readEntry(d, r.offset, r.length, entry);
}

}  // namespace lexora
