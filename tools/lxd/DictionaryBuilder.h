// Turns the entries read from the sources into the bytes of a dictionary
// file: duplicates merged, the most useful headwords kept within the format's
// 16 MiB areas, headwords sorted by the reader's word order, cut into blocks
// whose index records name their first headword.
#pragma once

#include <string>
#include <vector>

#include "SourceEntry.h"

namespace lexora::lxd {

// Blocks are closed before they grow past this many bytes (about 25
// records). Measured on the full dictionary (bench/dictionary): against
// 1 KiB blocks an exact lookup takes about a third less time, a keystroke's
// suggestions the same, and the lists are as full (mean 11.06 words);
// 256-byte blocks cut lists short (mean 10.40, as only one further block is
// read) and double the index. The two indexes then hold about 1 MiB.
inline constexpr std::size_t kDefaultBlockBytes = 512;
// Largest number a 6-digit hexadecimal field holds: the bound of every area
// base, offset and length in the file.
inline constexpr long kFieldLimit = 0xFFFFFF;
inline constexpr std::size_t kMaxEntryBytes = 255;

struct BuildOptions {
  std::size_t blockBytes = kDefaultBlockBytes;
  long entryAreaLimit = kFieldLimit + 1;  // bytes of one language's entry area
};

struct LanguageReport {
  long candidates = 0;  // entries read
  long headwords = 0;   // after merging duplicates
  long kept = 0;
  long dropped = 0;     // headwords left out for room
  long blocks = 0;
  long entryBytes = 0;
};

// A headword as written, with the entry text the reader gives back.
struct BuiltEntry {
  std::string headword;
  std::string text;  // as stored (English phonetic still in the letter code)
  Direction direction = DIRECTION_ENGLISH;
};

struct BuildResult {
  std::string bytes;
  LanguageReport english, chinese;
  long headwords = 0;
  std::vector<BuiltEntry> entries;  // every kept entry, English then Chinese, in file order
};

// Builds the file. Returns false with `error` when even the most useful
// entries cannot be laid out within the format's limits.
bool buildDictionary(SourceEntries in, const BuildOptions& options, BuildResult& out, std::string& error);

// The entry text of one (merged) entry, at most 255 bytes, cut at line
// boundaries: phonetic line, explanation lines, then "*" and similar words.
std::string composeEntry(const SourceEntry& e, Direction d);

}  // namespace lexora::lxd
