// The lookups that the dictionary page asks of the file while the user
// types: suggestions for a prefix, the entry of a suggestion, and the entry
// of an exact headword. They compare the query with the words where they lie
// in the file; only the suggested words and the entry are decoded.
#include "dictionary/BlockSearch.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/Utf8Units.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexora {
namespace {

// True when no byte has its high bit set; eight bytes at a time.
bool allAscii(std::string_view bytes) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes.data() + i, 8);
    any |= eight;
  }
  for (; i < bytes.size(); ++i) any |= static_cast<unsigned char>(bytes[i]);
  return (any & 0x8080808080808080ull) == 0;
}

char16_t lowerAscii(unsigned char c) { return static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// The comparison of compareWordUtf8, with the ASCII bytes at the front of
// the word compared straight; from the first other byte on the word is
// decoded as before (an ASCII byte is one unit, so both resume in step).
int compareWordBytes(std::u16string_view query, std::string_view word) {
  const std::size_t n = query.size() < word.size() ? query.size() : word.size();
  std::size_t i = 0;
  for (; i < n; ++i) {
    const auto b = static_cast<unsigned char>(word[i]);
    if (b >= 0x80) return compareWordUtf8(query.substr(i), word.substr(i));
    const char16_t unit = lowerAscii(b);
    if (query[i] != unit) return query[i] < unit ? -1 : 1;
  }
  if (i < query.size()) return 1;
  return i < word.size() ? -1 : 0;
}

// wordContains on a word of ASCII bytes, without decoding it: decoding
// ASCII gives the same units, and they lower as A-Z only.
bool asciiWordContains(std::string_view word, std::u16string_view query) {
  if (query.empty()) return true;
  if (query.size() > word.size()) return false;
  for (std::size_t start = 0; start + query.size() <= word.size(); ++start) {
    std::size_t i = 0;
    while (i < query.size() && lowerAscii(static_cast<unsigned char>(word[start + i])) == query[i]) ++i;
    if (i == query.size()) return true;
  }
  return false;
}

#if defined(__SSE2__)
// The query as the short-word test below compares it, made once for all the
// words of a lookup: whether every unit is below 0x80 (no other can match an
// ASCII byte), its bytes in one vector, and each unit repeated over one.
struct VectorQuery {
  static constexpr std::size_t kMost = 16;
  explicit VectorQuery(std::u16string_view q) : size(q.size()) {
    for (char16_t u : q) ascii = ascii && u < 0x80;
    if (!ascii || size > kMost) return;
    alignas(16) char bytes[kMost] = {};
    for (std::size_t j = 0; j < size; ++j) {
      bytes[j] = static_cast<char>(q[j]);
      units[j] = _mm_set1_epi8(bytes[j]);
    }
    whole = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
  }
  std::size_t size;
  bool ascii = true;
  __m128i whole = _mm_setzero_si128();
  __m128i units[kMost];
};

// The two tests of keepSuggestions in one pass over a word of at most 16
// bytes whose 16 bytes from its start can be read: -1 when the word holds
// a byte other than ASCII, else whether it contains the query (as
// asciiWordContains). The word is lowered in one step; a word that starts
// with the query (most of those gathered) is known at once, and otherwise
// each unit of the query narrows the set of possible starts.
int shortAsciiContains(const char* p, std::size_t n, const VectorQuery& query) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned inWord = (1u << n) - 1;
  if (static_cast<unsigned>(_mm_movemask_epi8(bytes)) & inWord) return -1;
  if (query.size == 0) return 1;
  if (!query.ascii || query.size > n) return 0;
  const __m128i capital = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
  const __m128i lowered = _mm_add_epi8(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20)));
  const unsigned inQuery = (1u << query.size) - 1;
  if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lowered, query.whole))) & inQuery) == inQuery) return 1;
  unsigned starts = ((1u << (n - query.size + 1)) - 1) & ~1u;
  for (std::size_t j = 0; j < query.size && starts; ++j)
    starts &= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lowered, query.units[j]))) >> j;
  return starts != 0;
}
#endif

// Replaces `out` with the units of ASCII bytes, eight at a time where the
// processor can.
void assignAscii(std::u16string& out, std::string_view bytes) {
  out.resize(bytes.size());
  char16_t* to = out.data();
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= bytes.size(); i += 8) {
    __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes.data() + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
  }
#endif
  for (; i < bytes.size(); ++i) to[i] = static_cast<unsigned char>(bytes[i]);
}

}  // namespace

int DictionaryFile::findBlockOf(Direction d, std::u16string_view query) const {
  const std::vector<IndexView>& records = views(d).records;
  const std::uint64_t key = leadingKey(query);
  return findBlockWith(static_cast<int>(records.size()), [&](int i) {
    const IndexView& r = records[static_cast<std::size_t>(i)];
    if (key != r.key) return key < r.key ? -1 : 1;
    return compareWordBytes(query, wordOf(r.word));
  });
}

int DictionaryFile::searchView(std::u16string_view query, int* start) const {
  return searchBlockWith(
      static_cast<int>(view_.size()), [&](int i) { return compareWordBytes(query, wordOf(view_[i])); }, start);
}

// Keeps, in order, the gathered words that contain the query: their places
// in suggestions_ and their units in `list` (whose strings of earlier
// lookups are reused). A word of ASCII bytes is tested where it lies and
// only decoded when kept; another is decoded on the stack first (a long one
// in a string of its own).
void DictionaryFile::keepSuggestions(const WordSpan* gathered, std::size_t count, std::u16string_view query,
                                     std::vector<std::u16string>& list) {
  constexpr std::size_t kShortWord = 128;
  char16_t shortWord[kShortWord];
  std::u16string longWord;
  std::size_t kept = 0;
#if defined(__SSE2__)
  const VectorQuery vectorQuery(query);
#endif
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view bytes = wordOf(gathered[i]);
    int asciiMatch = -2;  // not yet tested
#if defined(__SSE2__)
    constexpr std::size_t kVector = 16;
    if (bytes.size() <= kVector && gathered[i].at + kVector <= file_.size())
      asciiMatch = shortAsciiContains(bytes.data(), bytes.size(), vectorQuery);
#endif
    if (asciiMatch == -2 && allAscii(bytes)) asciiMatch = asciiWordContains(bytes, query);
    const bool ascii = asciiMatch >= 0;
    std::u16string_view word;
    if (ascii) {
      if (!asciiMatch) continue;
    } else {
      char16_t* units = shortWord;
      if (bytes.size() > kShortWord) {
        longWord.resize(bytes.size());
        units = longWord.data();
      }
      word = std::u16string_view(units, decodeUtf8To(bytes, units));
      if (!wordContains(word, query)) continue;
    }
    if (kept == list.size()) list.emplace_back();
    if (ascii) assignAscii(list[kept], bytes);
    else list[kept].assign(word);
    suggestions_[kept++] = gathered[i];
  }
  list.resize(kept);
  suggestionCount_ = kept;
}

std::vector<BlockRecord> DictionaryFile::suggestionRecords() const {
  std::vector<BlockRecord> out(suggestionCount_);
  for (std::size_t i = 0; i < suggestionCount_; ++i) {
    appendUtf8AsUtf16(wordOf(suggestions_[i]), out[i].word);
    numbersOf(suggestions_[i], out[i].offset, out[i].length);
  }
  return out;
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
  // The next block is read when this one ends before 20 words; its start
  // is asked for now so that both arrive together.
  if (b >= 0 && b + 1 < static_cast<int>(idx.size()))
    prefetchBlockStart(direction, idx[b + 1].offset, idx[b + 1].length);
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
  keepSuggestions(gathered, count, query, list);
  return true;
}

bool DictionaryFile::entryOfSuggestion(int i, Direction direction, std::u16string& entry,
                                       std::u16string* headword) {
  entry.clear();
  if (i < 0 || static_cast<std::size_t>(i) >= suggestionCount_) return false;
  if (direction != DIRECTION_ENGLISH && direction != DIRECTION_CHINESE) return false;
  const WordSpan w = suggestions_[static_cast<std::size_t>(i)];
  if (headword) {
    headword->clear();
    appendUtf8AsUtf16(wordOf(w), *headword);
  }
  int offset = 0, length = 0;
  numbersOf(w, offset, length);
  return readEntry(direction, offset, length, entry);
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
