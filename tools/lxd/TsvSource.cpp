/*
 * Reads a tab-separated word list line by line: each row is checked, its explanation split, its
 * phonetic converted according to the headword's direction, and the entry handed to placeEntry. A
 * bad row is logged and skipped, and only an unreadable file ends the run with false.
 */
#include "Pinyin.h"
#include "platform/text.h"
#include "Sources.h"

namespace lexora::lxd {

// Splits an explanation into its lines and the similar words after "*".
static void splitExplanation(std::string_view text, SourceEntry& e) {
  bool similar = false;
  for (std::string_view part : splitOn(text, "\\n")) {
    part = trim(part);
    if (part.empty()) continue;
    // The switch holds for the rest of the text: "cat\n*\nfeline" gives line "cat" and similar
    // word "feline".
    if (part == "*") {
      similar = true;
      continue;
    }
    (similar ? e.similar : e.lines).emplace_back(part);
  }
}

bool readTsv(const std::string& path, const PhoneticMap& map, SourceEntries& out, SourceLog& log,
             std::string& error) {
  std::string text;
  if (!readWholeFile(path, text, kMaxSourceBytes, error)) return false;
  long lineNo = 0;
  for (std::string_view line : splitOn(text, "\n")) {
    // Counted before any skip, so messages match the line numbers in the file.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trim(line).empty() || line[0] == '#') continue;
    std::vector<std::string_view> cols = splitOn(line, "\t");
    if (cols.size() != 3) {
      log.refuse(path, lineNo, "expected headword<TAB>phonetic<TAB>explanation");
      continue;
    }
    SourceEntry e;
    e.headword = std::string(trim(cols[0]));
    if (std::string why = headwordFault(e.headword); !why.empty()) {
      log.refuse(path, lineNo, why);
      continue;
    }
    splitExplanation(cols[2], e);
    // Similar words alone are not enough; at least one line must precede the "*".
    if (e.lines.empty()) {
      log.refuse(path, lineNo, "no explanation");
      continue;
    }
    std::string_view phonetic = trim(cols[1]);
    bool chinese = directionOfWord(platform::text::toUtf16(e.headword)) == DIRECTION_CHINESE;
    e.phonetic = chinese ? pinyinWithToneMarks(phonetic) : map.encode(phonetic);
    e.tier = -1;  // hand-written lists always go in
    e.order = lineNo;
    placeEntry(std::move(e), out, log);
  }
  return true;
}

}  // namespace lexora::lxd
