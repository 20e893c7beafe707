#include "Pinyin.h"
#include "Sources.h"
#include "platform/text.h"

namespace lexora::lxd {
namespace {

// Entries that only point at another form are the least useful.
bool onlyReferences(const std::vector<std::string>& glosses) {
  for (const std::string& g : glosses) {
    std::string_view s = g;
    if (s.find("variant of") == std::string_view::npos && s.rfind("see ", 0) != 0) return false;
  }
  return true;
}

}  // namespace

// A line is "Traditional Simplified [pin1 yin1] /gloss 1/gloss 2/". Shorter
// headwords rank first (single characters and two-character words are what
// a learner looks up most), entries that are only cross references last.
bool readCedict(const std::string& path, SourceEntries& out, SourceLog& log, std::string& error) {
  std::string text;
  if (!readWholeFile(path, text, kMaxSourceBytes, error)) return false;
  long lineNo = 0;
  for (std::string_view line : splitOn(text, "\n")) {
    ++lineNo;
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    std::size_t sp1 = line.find(' ');
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    std::size_t open = line.find('[');
    std::size_t close = line.find(']', open == std::string_view::npos ? 0 : open);
    std::size_t gloss = line.find('/', close == std::string_view::npos ? 0 : close);
    if (sp2 == std::string_view::npos || open != sp2 + 1 || close == std::string_view::npos ||
        gloss == std::string_view::npos) {
      log.refuse(path, lineNo, "expected Traditional Simplified [pinyin] /gloss/");
      continue;
    }
    SourceEntry e;
    e.headword = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    if (std::string why = headwordFault(e.headword); !why.empty()) {
      log.refuse(path, lineNo, why);
      continue;
    }
    for (std::string_view g : splitOn(line.substr(gloss), "/")) {
      g = trim(g);
      if (!g.empty() && g != "*") e.lines.emplace_back(g);
    }
    if (e.lines.empty()) {
      ++log.skipped;
      continue;
    }
    e.phonetic = pinyinWithToneMarks(line.substr(open + 1, close - open - 1));
    e.tier = onlyReferences(e.lines) ? 1 : 0;
    e.rank = static_cast<long>(e.headword.size());
    e.order = lineNo;
    // A Latin first letter ("AA制") would send a Chinese word to the English
    // side; only headwords that the Chinese lookup reaches are taken.
    if (directionOfWord(platform::text::toUtf16(e.headword)) != DIRECTION_CHINESE) {
      ++log.skipped;
      continue;
    }
    placeEntry(std::move(e), out, log);
  }
  return true;
}

}  // namespace lexora::lxd
