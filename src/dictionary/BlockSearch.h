// The two binary searches over the loaded records: which block of a
// first-level index holds a query, and where in a loaded block the query is
// (or where the first greater headword starts).
//
// Each is written once over a comparison `compare(i)` (the query against
// record i's word: <0, 0, >0), so that the same search runs over decoded
// records and over the file's bytes.
#pragma once

#include <string_view>
#include <vector>

#include "dictionary/DictionaryFile.h"

namespace lexora {

// Finds the last of n index records whose first word is not greater than
// the query. Returns its position, or -1 when there is none; then `next`
// (when given) receives the position after the last one examined, or -1.
//
// Binary search that compares the query with the record in the middle and
// with the one after it: the block is found when the query lies between the
// two, or when the middle record is the last one still in range.
template <class Compare>
int findBlockWith(int n, Compare compare, int* next = nullptr) {
  if (next) *next = -1;
  if (n <= 0) return -1;
  int lo = 0, hi = n, mid = 0;
  while (hi - lo >= 1) {
    mid = (lo + hi) / 2;
    const int after = mid < hi - 1 ? mid + 1 : mid;
    const int r = compare(mid);
    if (r == 0) return mid;
    if (r < 0) {
      if (hi == mid) break;
      hi = mid;
      continue;
    }
    if (after == mid) return mid;
    if (compare(after) < 0) return mid;
    if (lo == mid) break;
    lo = mid;
  }
  if (next && mid + 1 < n) *next = mid + 1;
  return -1;
}

// Searches k block records for the query. Returns the position of the equal
// headword, or -1; then `start` (when given) receives the position of the
// first headword greater than the query (k when none is). The search ends
// either just after a smaller headword or on the first greater one (a query
// below the whole block ends on record 0).
template <class Compare>
int searchBlockWith(int k, Compare compare, int* start = nullptr) {
  if (start) *start = 0;
  if (k <= 0) return -1;
  int lo = 0, hi = k, mid = 0, r = 0;
  while (hi - lo > 0) {
    mid = (lo + hi) / 2;
    r = compare(mid);
    if (r == 0) return mid;
    if (r < 0) {
      hi = mid;
    } else {
      if (lo == mid) break;
      lo = mid;
    }
  }
  if (start) *start = r < 0 ? mid : mid + 1;
  return -1;
}

// The two searches over decoded records.
int findBlock(const std::vector<IndexRecord>& index, std::u16string_view query, int* next = nullptr);
int searchBlock(const std::vector<BlockRecord>& block, std::u16string_view query, int* start = nullptr);

}  // namespace lexora
