// The two binary searches over the loaded records: which block of a
// first-level index holds a query, and where in a loaded block the query is
// (or where the first greater headword starts).
#pragma once

#include <string_view>
#include <vector>

#include "dictionary/DictionaryFile.h"

namespace lexora {

// Finds the last index record whose first word is not greater than `query`.
// Returns its position, or -1 when there is none; then `next` (when given)
// receives the position after the last one examined, or -1.
int findBlock(const std::vector<IndexRecord>& index, std::u16string_view query, int* next = nullptr);

// Searches a loaded block for `query`. Returns the position of the equal
// headword, or -1; then `start` (when given) receives the position of the
// first headword greater than the query (the block size when none is).
int searchBlock(const std::vector<BlockRecord>& block, std::u16string_view query, int* start = nullptr);

}  // namespace lexora
