#include "DictionaryBuilder.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "platform/text.h"

namespace lexora::lxd {
namespace {

using platform::text::toUtf16;

constexpr std::string_view kSeparator = "\\n";
constexpr std::size_t kMaxPhoneticBytes = 120;
constexpr int kHeaderBytes = 150;

// An entry after merging, ready to be placed.
struct Candidate {
  SourceEntry entry;
  std::u16string key;  // lower-cased headword: the reader's word order
  std::string text;
};

std::string hex(long value, int width) {
  std::string s(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 15];
  return s;
}

// Length of the longest prefix of `s` within `max` bytes that ends on a
// UTF-8 character boundary.
std::size_t utf8Prefix(std::string_view s, std::size_t max) {
  if (s.size() <= max) return s.size();
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

// A line as it may stand in an entry: no control characters, no line
// separator inside, and (when asked) no "/" that the reader would take for
// the phonetic's slashes.
std::string cleanLine(std::string_view line, bool noSlash) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (static_cast<unsigned char>(c) < 0x20) { out.push_back(' '); continue; }
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == 'n') { out.push_back(' '); ++i; continue; }
    if (c == '/' && noSlash) { out += "\xEF\xBC\x8F"; continue; }  // full-width solidus
    out.push_back(c);
  }
  return std::string(trim(out));
}

// The page that shows an offline entry takes "[…]" directly before the first
// line break for the phonetic line, and a line that begins with "*" for the
// start of the similar words. Explanation lines must look like neither.
std::string explanationLine(std::string line) {
  if (!line.empty() && line[0] == '*') line.replace(0, 1, "\xEF\xBC\x8A");  // full-width asterisk
  return line;
}

bool appendLine(std::string& text, std::string_view line) {
  std::size_t sep = text.empty() ? 0 : kSeparator.size();
  if (text.size() + sep + line.size() > kMaxEntryBytes) return false;
  if (sep) text += kSeparator;
  text += line;
  return true;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Folds `other` (a lower-ranked entry with the same key) into `into`.
void mergeInto(SourceEntry& into, const SourceEntry& other, Direction d) {
  if (d == DIRECTION_CHINESE && !other.phonetic.empty() && other.phonetic != into.phonetic) {
    if (into.phonetic.empty()) {
      into.phonetic = other.phonetic;
    } else {
      into.lines.push_back("[" + other.phonetic + "]");
    }
  } else if (into.phonetic.empty()) {
    into.phonetic = other.phonetic;
  }
  for (const std::string& l : other.lines) {
    if (!contains(into.lines, l)) into.lines.push_back(l);
  }
  for (const std::string& s : other.similar) {
    if (!contains(into.similar, s) && s != into.headword) into.similar.push_back(s);
  }
}

bool betterRanked(const SourceEntry& a, const SourceEntry& b) {
  if (a.tier != b.tier) return a.tier < b.tier;
  if (a.rank != b.rank) return a.rank < b.rank;
  return a.order < b.order;
}

// Sorts by key (then rank) and merges runs of equal keys into one entry
// that keeps the best-ranked headword.
std::vector<Candidate> mergeDuplicates(std::vector<SourceEntry> entries, Direction d) {
  std::vector<Candidate> all;
  all.reserve(entries.size());
  for (SourceEntry& e : entries) {
    Candidate c;
    c.key = lowerWord(toUtf16(e.headword));
    c.entry = std::move(e);
    all.push_back(std::move(c));
  }
  std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    if (a.key != b.key) return a.key < b.key;
    return betterRanked(a.entry, b.entry);
  });
  std::vector<Candidate> merged;
  for (Candidate& c : all) {
    if (!merged.empty() && merged.back().key == c.key) {
      mergeInto(merged.back().entry, c.entry, d);
    } else {
      merged.push_back(std::move(c));
    }
  }
  for (Candidate& c : merged) c.text = composeEntry(c.entry, d);
  return merged;
}

// One language laid out: its index, block area and entry area.
struct Areas {
  std::string index, blocks, entries;
  long count = 0, blockCount = 0;
};

// Lays out the kept candidates (in key order). Identical entry texts share
// their bytes. False when an area outgrows what its fields can address.
bool layOut(const std::vector<const Candidate*>& kept, std::size_t blockBytes, Areas& a, std::string& error) {
  a = Areas();
  std::unordered_map<std::string_view, long> shared;
  std::string block;
  std::string firstWord;
  auto closeBlock = [&]() {
    if (block.empty()) return;
    a.index += firstWord + "," + hex(static_cast<long>(a.blocks.size()), 6) + hex(static_cast<long>(block.size()), 6) + "\n";
    a.blocks += block;
    ++a.blockCount;
    block.clear();
  };
  for (const Candidate* c : kept) {
    auto it = shared.find(c->text);
    long offset;
    if (it != shared.end()) {
      offset = it->second;
    } else {
      offset = static_cast<long>(a.entries.size());
      a.entries += c->text;
      shared.emplace(c->text, offset);
    }
    if (offset > kFieldLimit) {
      error = "entry area past its 16 MiB limit";
      return false;
    }
    std::string record = hex(offset, 6) + hex(static_cast<long>(c->text.size()), 2) + "|" + c->entry.headword + ";";
    if (!block.empty() && block.size() + record.size() > blockBytes) closeBlock();
    if (block.empty()) firstWord = c->entry.headword;
    block += record;
    ++a.count;
  }
  closeBlock();
  if (static_cast<long>(a.blocks.size()) > kFieldLimit + 1 || static_cast<long>(a.index.size()) > kFieldLimit) {
    error = "block area or index past its 16 MiB limit";
    return false;
  }
  return true;
}

// Candidates in order of usefulness.
std::vector<const Candidate*> byUsefulness(const std::vector<Candidate>& all) {
  std::vector<const Candidate*> order;
  for (const Candidate& c : all) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(),
                   [](const Candidate* a, const Candidate* b) { return betterRanked(a->entry, b->entry); });
  return order;
}

// The most useful candidates whose entries fit `entryBudget` bytes and
// whose entries, block records and index share fit `totalBudget` bytes.
std::vector<const Candidate*> selectUseful(const std::vector<const Candidate*>& ranked, long entryBudget,
                                           long totalBudget, std::size_t blockBytes) {
  std::vector<const Candidate*> kept;
  std::unordered_map<std::string_view, bool> seen;
  long entries = 0, total = 0;
  for (const Candidate* c : ranked) {
    long entry = seen.count(c->text) ? 0 : static_cast<long>(c->text.size());
    long record = 10 + static_cast<long>(c->entry.headword.size());
    // Each index record costs the first word plus 14 bytes; spread over the
    // block's records.
    long indexShare = (record * (static_cast<long>(c->entry.headword.size()) + 14)) / static_cast<long>(blockBytes) + 1;
    if (entries + entry > entryBudget || total + entry + record + indexShare > totalBudget) continue;
    entries += entry;
    total += entry + record + indexShare;
    seen.emplace(c->text, true);
    kept.push_back(c);
  }
  std::sort(kept.begin(), kept.end(), [](const Candidate* a, const Candidate* b) { return a->key < b->key; });
  return kept;
}

std::string header(long enIndexAt, const Areas& en, long zhIndexAt, const Areas& zh, long enBlocksAt,
                   long zhBlocksAt, long zhEntriesAt, long enEntriesAt, long headwords) {
  std::string h = hex(enIndexAt, 6) + hex(static_cast<long>(en.index.size()), 6) + hex(zhIndexAt, 6) +
                  hex(static_cast<long>(zh.index.size()), 6) + hex(enBlocksAt, 6) + hex(enEntriesAt, 6) +
                  hex(zhBlocksAt, 6) + hex(zhEntriesAt, 6) + hex(0, 6) + "00";
  std::string tag = "lexora-dictionary";
  h += tag + std::string(92 - h.size() - tag.size(), ' ');
  h += hex(headwords, 6);
  h += std::string(kHeaderBytes - h.size(), ' ');
  return h;
}

}  // namespace

std::string composeEntry(const SourceEntry& e, Direction d) {
  std::string text;
  const bool chinese = d == DIRECTION_CHINESE;
  std::string phonetic = e.phonetic.size() <= kMaxPhoneticBytes ? e.phonetic : std::string();
  if (!phonetic.empty()) text = chinese ? "[" + phonetic + "]" : "/" + phonetic + "/";
  // Without slashes of its own an English entry must hold none at all.
  const bool noSlash = !chinese && phonetic.empty();
  bool first = true;
  for (const std::string& raw : e.lines) {
    std::string line = cleanLine(raw, noSlash);
    if (line.empty() || line == "*") continue;
    line = explanationLine(std::move(line));
    // Without a phonetic line, a first line ending in "]" would be taken for
    // one: a blank behind it keeps the page from doing so.
    if (first && text.empty() && line.back() == ']') line.push_back(' ');
    if (appendLine(text, line)) {
      first = false;
      continue;
    }
    if (first) {
      // A first line that alone is too long is cut at a character boundary.
      std::size_t room = kMaxEntryBytes - text.size() - (text.empty() ? 0 : kSeparator.size());
      appendLine(text, std::string_view(line).substr(0, utf8Prefix(line, room)));
    }
    break;
  }
  std::vector<std::string> similar;
  for (const std::string& s : e.similar) {
    std::string w = cleanLine(s, noSlash);
    if (!w.empty() && w != "*" && w != e.headword) similar.push_back(explanationLine(std::move(w)));
  }
  if (!similar.empty() && text.size() + 2 * kSeparator.size() + 1 + similar[0].size() <= kMaxEntryBytes) {
    appendLine(text, "*");
    for (const std::string& w : similar) {
      if (!appendLine(text, w)) break;
    }
  }
  return text;
}

namespace {

// Where each area of the file starts. Layout: header, English index,
// Chinese index, English blocks, Chinese blocks, Chinese entries, English
// entries.
struct Offsets {
  long enIndex, zhIndex, enBlocks, zhBlocks, zhEntries, enEntries;
};

Offsets placeAreas(const Areas& en, const Areas& zh) {
  Offsets o;
  o.enIndex = kHeaderBytes;
  o.zhIndex = o.enIndex + static_cast<long>(en.index.size());
  o.enBlocks = o.zhIndex + static_cast<long>(zh.index.size());
  o.zhBlocks = o.enBlocks + static_cast<long>(en.blocks.size());
  o.zhEntries = o.zhBlocks + static_cast<long>(zh.blocks.size());
  o.enEntries = o.zhEntries + static_cast<long>(zh.entries.size());
  return o;
}

void report(LanguageReport& r, const Areas& a) {
  r.kept = a.count;
  r.dropped = r.headwords - a.count;
  r.blocks = a.blockCount;
  r.entryBytes = static_cast<long>(a.entries.size());
}

// Assembles the file from its laid-out areas.
void assemble(const Areas& en, const Areas& zh, const std::vector<const Candidate*>& enKept,
              const std::vector<const Candidate*>& zhKept, BuildResult& out) {
  Offsets o = placeAreas(en, zh);
  out.headwords = en.count + zh.count;
  out.bytes = header(o.enIndex, en, o.zhIndex, zh, o.enBlocks, o.zhBlocks, o.zhEntries, o.enEntries, out.headwords);
  out.bytes += en.index + zh.index + en.blocks + zh.blocks + zh.entries + en.entries;
  report(out.english, en);
  report(out.chinese, zh);
  for (const Candidate* c : enKept) out.entries.push_back({c->entry.headword, c->text, DIRECTION_ENGLISH});
  for (const Candidate* c : zhKept) out.entries.push_back({c->entry.headword, c->text, DIRECTION_CHINESE});
}

}  // namespace

// Keeps the most useful English entries up to the entry area's limit, then
// as many Chinese ones as the space before the English entry area allows
// (all area bases are 6-digit fields, so everything before the last area
// must fit in 16 MiB). When the estimates of the selection fall short, the
// Chinese side (then the English side) gets less room and the layout is
// done again.
bool buildDictionary(SourceEntries in, const BuildOptions& options, BuildResult& out, std::string& error) {
  out = BuildResult();
  out.english.candidates = static_cast<long>(in.english.size());
  out.chinese.candidates = static_cast<long>(in.chinese.size());
  std::vector<Candidate> en = mergeDuplicates(std::move(in.english), DIRECTION_ENGLISH);
  std::vector<Candidate> zh = mergeDuplicates(std::move(in.chinese), DIRECTION_CHINESE);
  out.english.headwords = static_cast<long>(en.size());
  out.chinese.headwords = static_cast<long>(zh.size());
  std::vector<const Candidate*> enRanked = byUsefulness(en), zhRanked = byUsefulness(zh);

  // Room before the English entries, less a margin for the estimates.
  const long frontLimit = kFieldLimit - kHeaderBytes - (64 << 10);
  long enBudget = options.entryAreaLimit;
  long zhShare = frontLimit;
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::vector<const Candidate*> enKept = selectUseful(enRanked, enBudget, enBudget + frontLimit, options.blockBytes);
    Areas enAreas, zhAreas;
    if (!layOut(enKept, options.blockBytes, enAreas, error)) return false;
    long zhBudget = std::min(zhShare, frontLimit - static_cast<long>(enAreas.index.size() + enAreas.blocks.size()));
    std::vector<const Candidate*> zhKept;
    if (zhBudget > 0) zhKept = selectUseful(zhRanked, zhBudget, zhBudget, options.blockBytes);
    if (!layOut(zhKept, options.blockBytes, zhAreas, error)) return false;
    long over = placeAreas(enAreas, zhAreas).enEntries - kFieldLimit;
    if (over > 0) {
      if (zhBudget > 0) {
        zhShare = zhBudget - over - (256 << 10);
      } else {
        enBudget -= enBudget / 16;
      }
      continue;
    }
    if (enAreas.count + zhAreas.count > kFieldLimit) {
      error = "more headwords than the header can count";
      return false;
    }
    assemble(enAreas, zhAreas, enKept, zhKept, out);
    return true;
  }
  error = "the entries cannot be laid out within the 16 MiB areas";
  return false;
}

}  // namespace lexora::lxd
