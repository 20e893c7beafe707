// Readers of the three input formats of `lxd build`. Each appends the
// entries it can place to `out`, logs what it refuses, and returns false
// only when the file cannot be read at all.
#pragma once

#include <string>

#include "PhoneticMap.h"
#include "SourceEntry.h"

namespace lexora::lxd {

// Our own word lists: headword<TAB>phonetic<TAB>explanation, explanation
// lines separated by backslash-n, a line "*" before similar words, "#"
// comment lines. The phonetic is IPA (English) or pinyin (Chinese).
bool readTsv(const std::string& path, const PhoneticMap& map, SourceEntries& out, SourceLog& log,
             std::string& error);

// ECDICT's CSV (word, phonetic, definition, translation, pos, collins,
// oxford, tag, bnc, frq, exchange, ...): English headwords, IPA, Chinese
// translations; ranked by the exam tags and frequency columns.
bool readEcdict(const std::string& path, const PhoneticMap& map, SourceEntries& out, SourceLog& log,
                std::string& error);

// CC-CEDICT text (Traditional Simplified [pin1 yin1] /gloss/gloss/):
// Chinese headwords (the simplified form) with pinyin and English glosses.
bool readCedict(const std::string& path, SourceEntries& out, SourceLog& log, std::string& error);

// Source files above this size are refused (ECDICT's CSV is about 66 MB).
inline constexpr std::size_t kMaxSourceBytes = 512u << 20;

}  // namespace lexora::lxd
