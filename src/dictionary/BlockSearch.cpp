/*
 * Runs the two template searches over decoded records, comparing the query with record i's word;
 * both need the records in ascending compareWord order.
 */
#include "dictionary/BlockSearch.h"

namespace lexora {

int findBlock(const std::vector<IndexRecord>& index, std::u16string_view query, int* next) {
  return findBlockWith(
      static_cast<int>(index.size()), [&](int i) { return compareWord(query, index[i].word); }, next);
}

int searchBlock(const std::vector<BlockRecord>& block, std::u16string_view query, int* start) {
  return searchBlockWith(
      static_cast<int>(block.size()), [&](int i) { return compareWord(query, block[i].word); }, start);
}

}  // namespace lexora
