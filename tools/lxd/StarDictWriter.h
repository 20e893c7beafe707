// Writes the entries of a built dictionary as a StarDict dictionary
// (.ifo, .idx, .dict), so that other dictionary programs can be measured on
// exactly the same words and texts.
#pragma once

#include <string>
#include <vector>

#include "DictionaryBuilder.h"

namespace lexora::lxd {

// Writes DIR/lexora.ifo, .idx and .dict. The texts are what our reader
// returns (phonetic symbols decoded), with the line separators as real line
// breaks. Returns false with `error` when a file cannot be written.
bool writeStarDict(const std::string& dir, const std::vector<BuiltEntry>& entries, std::string& error);

}  // namespace lexora::lxd
