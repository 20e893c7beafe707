#include <algorithm>
#include <cstdlib>

#include "Sources.h"

namespace lexora::lxd {
namespace {

// Columns of ECDICT's CSV used here.
enum Column { kWord = 0, kPhonetic = 1, kTranslation = 3, kCollins = 5, kOxford = 6, kTag = 7,
              kBnc = 8, kFrq = 9, kExchange = 10, kColumns = 11 };

// A record longer than this is malformed input (real ones stay below 10 KB);
// it ends at the next line break.
constexpr std::size_t kMaxRecordBytes = 1 << 16;
constexpr std::size_t kMaxSimilar = 4;

// Reads one CSV record starting at `pos` (quoted fields, "" inside quotes,
// records end at a line break outside quotes) and advances `pos`. Returns
// false when the record is malformed; `pos` then moves past its line.
bool readRecord(std::string_view text, std::size_t& pos, std::vector<std::string>& fields) {
  fields.assign(1, std::string());
  std::size_t start = pos;
  bool quoted = false;
  while (pos < text.size()) {
    char c = text[pos++];
    if (pos - start > kMaxRecordBytes) {
      std::size_t nl = text.find('\n', start);
      pos = nl == std::string_view::npos ? text.size() : nl + 1;
      return false;
    }
    if (quoted) {
      if (c != '"') {
        fields.back().push_back(c);
      } else if (pos < text.size() && text[pos] == '"') {
        fields.back().push_back('"');
        ++pos;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\n') {
      break;
    } else if (c != '\r') {
      fields.back().push_back(c);
    }
  }
  return !quoted;
}

long number(const std::string& s) { return s.empty() ? 0 : std::strtol(s.c_str(), nullptr, 10); }

// Inflections and the base form from the exchange column
// ("p:perceived/d:perceived/i:perceiving/3:perceives/0:perceive").
std::vector<std::string> similarWords(const std::string& exchange, const std::string& self) {
  std::vector<std::string> out;
  for (std::string_view item : splitOn(exchange, "/")) {
    if (item.size() < 3 || item[1] != ':' || item[0] == '1') continue;
    std::string word(item.substr(2));
    if (word == self || word.empty() || !headwordFault(word).empty()) continue;
    if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
    if (out.size() == kMaxSimilar) break;
  }
  return out;
}

}  // namespace

// Usefulness: words with an exam tag, an Oxford mark or Collins stars come
// first, then words with a frequency rank, then the rest; inside a tier the
// more frequent (smaller BNC or corpus rank) and then shorter words first.
bool readEcdict(const std::string& path, const PhoneticMap& map, SourceEntries& out, SourceLog& log,
                std::string& error) {
  std::string text;
  if (!readWholeFile(path, text, kMaxSourceBytes, error)) return false;
  std::size_t pos = 0;
  long lineNo = 0;
  std::vector<std::string> f;
  while (pos < text.size()) {
    ++lineNo;
    bool ok = readRecord(text, pos, f);
    if (lineNo == 1) continue;  // column names
    if (!ok || f.size() < kColumns) {
      log.refuse(path, lineNo, "malformed CSV record");
      continue;
    }
    SourceEntry e;
    e.headword = std::string(trim(f[kWord]));
    if (std::string why = headwordFault(e.headword); !why.empty()) {
      log.refuse(path, lineNo, why);
      continue;
    }
    // Lines are parted by the escape \n, in some records written \r\n:
    // the \r belongs to the break, not to the line.
    for (std::string_view line : splitOn(f[kTranslation], "\\n")) {
      if (line.ends_with("\\r")) line.remove_suffix(2);
      line = trim(line);
      if (!line.empty() && line != "*") e.lines.emplace_back(line);
    }
    if (e.lines.empty()) {
      ++log.skipped;
      continue;
    }
    e.phonetic = map.encode(f[kPhonetic]);
    e.similar = similarWords(f[kExchange], e.headword);
    long bnc = number(f[kBnc]), frq = number(f[kFrq]);
    bool marked = !trim(f[kTag]).empty() || number(f[kOxford]) > 0 || number(f[kCollins]) > 0;
    e.tier = marked ? 0 : (bnc > 0 || frq > 0) ? 1 : 2;
    long best = 1L << 40;
    if (bnc > 0) best = std::min(best, bnc);
    if (frq > 0) best = std::min(best, frq);
    e.rank = best * 64 + static_cast<long>(std::min<std::size_t>(e.headword.size(), 63));
    e.order = lineNo;
    placeEntry(std::move(e), out, log);
  }
  return true;
}

}  // namespace lexora::lxd
