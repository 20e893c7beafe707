// One entry as read from a source (our TSV, ECDICT's CSV, CC-CEDICT), before
// merging and writing, and the log of what the readers refused or skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/Direction.h"

namespace lexora::lxd {

struct SourceEntry {
  std::string headword;             // UTF-8, as written by the source
  std::string phonetic;             // English: the letter code; Chinese: tone-marked pinyin
  std::vector<std::string> lines;   // explanation lines (UTF-8, no separators)
  std::vector<std::string> similar; // similar words, written after a "*" line
  int tier = 0;                     // usefulness class, smaller is kept first
  long rank = 0;                    // order inside the tier, smaller first
  long order = 0;                   // input order, breaks the remaining ties
};

struct SourceEntries {
  std::vector<SourceEntry> english, chinese;
};

// What the readers did with their input. Messages name the file and line.
struct SourceLog {
  long read = 0;      // entries taken
  long refused = 0;   // headwords that cannot be placed (message each)
  long skipped = 0;   // headwords without a lookup direction, or empty entries
  std::vector<std::string> messages;  // at most kMaxMessages kept
  static constexpr std::size_t kMaxMessages = 200;

  void refuse(const std::string& where, long line, const std::string& why);
};

// Checks a headword: not empty, no "," or ";" after its first byte. Returns
// the reason it is refused, or an empty string.
std::string headwordFault(std::string_view headword);

// Adds `e` to the list of its headword's direction; a headword without one
// is counted as skipped.
void placeEntry(SourceEntry e, SourceEntries& out, SourceLog& log);

// Reads a whole file into `out`, refusing files above `limit` bytes.
bool readWholeFile(const std::string& path, std::string& out, std::size_t limit, std::string& error);

// Splits `text` at every occurrence of `sep`.
std::vector<std::string_view> splitOn(std::string_view text, std::string_view sep);

// Trims blanks (space, tab, CR) at both ends.
std::string_view trim(std::string_view s);

}  // namespace lexora::lxd
