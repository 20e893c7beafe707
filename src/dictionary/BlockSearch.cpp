#include "dictionary/BlockSearch.h"

namespace lexora {

// Binary search that compares the query with the record in the middle and
// with the one after it: the block is found when the query lies between the
// two, or when the middle record is the last one still in range.
int findBlock(const std::vector<IndexRecord>& index, std::u16string_view query, int* next) {
  if (next) *next = -1;
  const int n = static_cast<int>(index.size());
  if (n == 0) return -1;
  int lo = 0, hi = n, mid = 0;
  while (hi - lo >= 1) {
    mid = (lo + hi) / 2;
    const int after = mid < hi - 1 ? mid + 1 : mid;
    const int r = compareWord(query, index[mid].word);
    if (r == 0) return mid;
    if (r < 0) {
      if (hi == mid) break;
      hi = mid;
      continue;
    }
    if (after == mid) return mid;
    if (compareWord(query, index[after].word) < 0) return mid;
    if (lo == mid) break;
    lo = mid;
  }
  if (next && mid + 1 < n) *next = mid + 1;
  return -1;
}

// Plain binary search over a block; on a miss it reports where the
// headwords greater than the query begin, which is where suggestions start.
int searchBlock(const std::vector<BlockRecord>& block, std::u16string_view query, int* start) {
  const int k = static_cast<int>(block.size());
  if (start) *start = 0;
  if (k == 0) return -1;
  int lo = 0, hi = k, mid = 0, r = 0;
  while (hi - lo > 0) {
    mid = (lo + hi) / 2;
    r = compareWord(query, block[mid].word);
    if (r == 0) return mid;
    if (r < 0) {
      hi = mid;
    } else {
      if (lo == mid) break;
      lo = mid;
    }
  }
  // The search ends either just after a smaller headword or on the first
  // greater one (a query below the whole block ends on record 0).
  if (start) *start = r < 0 ? mid : mid + 1;
  return -1;
}

}  // namespace lexora
