/*
 * Carries out the subcommands of the dictionary tool: building a file from word sources, checking
 * one, printing its header, and answering suggestion and entry queries. A build loads the phonetic
 * map first, because the TSV and ECDICT readers take it, then gathers the sources into one set of
 * entries, lays them out in memory, writes the bytes and walks the file at the output path. That
 * walk is shared with the verify command and goes through the same reader class as the queries.
 * Wrong arguments give exit code 2, a reported failure gives 1.
 */
#include "LxdCommands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "DictionaryBuilder.h"
#include "PhoneticMap.h"
#include "Sources.h"
#include "StarDictWriter.h"
#include "dictionary/DictionaryFile.h"
#include "platform/text.h"

namespace lexora::lxd {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// A query line from standard input longer than this is cut there.
constexpr std::size_t kMaxQueryBytes = 4096;

// Written by size rather than as a C string, so a NUL byte inside the text does not cut the line
// short.
void printLine(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fputc('\n', stdout);
}

void printLine(const std::u16string& s) { printLine(toUtf8(s)); }

// Reads one line of standard input (without its line break) into `out`;
// false at the end of the input. Bytes past kMaxQueryBytes are dropped.
bool readQuery(std::string& out) {
  out.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(stdin)) != EOF) {
    // Set even for a bare line break, so an empty line counts as a query and only the real end of
    // the input stops the caller's loop.
    any = true;
    if (c == '\n') break;
    // Reading goes on past the limit without storing; otherwise the tail of an overlong line would
    // be taken for the next query.
    if (out.size() < kMaxQueryBytes) out.push_back(static_cast<char>(c));
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return any;
}

bool openOrComplain(DictionaryFile& file, const std::string& path) {
  if (file.open(path)) return true;
  std::fprintf(stderr, "lxd: %s: cannot open, or its header is unreadable\n", path.c_str());
  return false;
}

// Suggestions for one query; false when the query has no direction or
// the lookup fails.
bool suggestOne(DictionaryFile& file, const std::string& query) {
  std::u16string q = toUtf16(query);
  Direction d = detectDirection(q);
  std::vector<std::u16string> list;
  if (d == DIRECTION_NONE || !file.suggest(q, d, list)) return false;
  for (const std::u16string& w : list) printLine(w);
  return true;
}

// Prints nothing when the word is not found, so in the "-" mode a miss shows as a lone empty line.
bool entryOne(DictionaryFile& file, const std::string& word) {
  std::u16string entry;
  if (!file.exactLookup(toUtf16(word), entry)) return false;
  printLine(entry);
  return true;
}

// Runs `one` for the query argument, or for every line of standard input
// when the argument is "-" (each result followed by an empty line).
int queryCommand(int argc, char** argv, const char* usage, bool (*one)(DictionaryFile&, const std::string&)) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
  }
  DictionaryFile file;
  if (!openOrComplain(file, argv[2])) return 1;
  if (std::strcmp(argv[3], "-") != 0) return one(file, argv[3]) ? 0 : 1;
  bool all = true;
  std::string query;
  while (readQuery(query)) {
    // The query stands left of && so that it runs even after an earlier one failed. With three
    // queries of which the second fails, all three are answered and the exit code is 1.
    all = one(file, query) && all;
    std::fputc('\n', stdout);
  }
  return all ? 0 : 1;
}

const char* kBuildUsage =
    "lxd build [--tsv F]... [--ecdict F] [--cedict F] [--stardict DIR] [--phonetic-map F]\n"
    "          [--block-bytes N] [--entry-area-limit N] -o OUT";

struct BuildArgs {
  std::vector<std::string> tsv;
  std::string ecdict, cedict, stardict, phoneticMap, out;
  std::size_t blockBytes = kDefaultBlockBytes;
  long entryAreaLimit = kFieldLimit + 1;
};

// Options come strictly in pairs, starting after the program and subcommand names, so an option
// without a value fails. A repeated --tsv adds a file; for the other options the last value wins.
bool parseBuildArgs(int argc, char** argv, BuildArgs& a) {
  for (int i = 2; i < argc; ++i) {
    std::string opt = argv[i];
    if (i + 1 >= argc) return false;
    std::string val = argv[++i];
    if (opt == "--tsv") a.tsv.push_back(val);
    else if (opt == "--ecdict") a.ecdict = val;
    else if (opt == "--cedict") a.cedict = val;
    else if (opt == "--stardict") a.stardict = val;
    else if (opt == "--phonetic-map") a.phoneticMap = val;
    else if (opt == "-o") a.out = val;
    else if (opt == "--block-bytes") a.blockBytes = std::strtoul(val.c_str(), nullptr, 10);
    else if (opt == "--entry-area-limit") a.entryAreaLimit = std::strtol(val.c_str(), nullptr, 10);
    else return false;
  }
  // A value without leading digits parses as 0 and is turned down by the lower bounds. The entry
  // area may be one larger than the largest field value: in an area of 0x1000000 bytes the last
  // byte has offset 0xFFFFFF, which still fits six hexadecimal digits.
  return !a.out.empty() && a.blockBytes >= 16 && a.blockBytes <= static_cast<std::size_t>(kFieldLimit) &&
         a.entryAreaLimit > 0 && a.entryAreaLimit <= kFieldLimit + 1;
}

void printReport(const char* name, const LanguageReport& r) {
  std::printf("%s: read %ld, headwords %ld, kept %ld, dropped %ld, blocks %ld, entry bytes %ld\n", name,
              r.candidates, r.headwords, r.kept, r.dropped, r.blocks, r.entryBytes);
}

// The bytes go to a sibling ".tmp" file, which is renamed over the target only after a full write
// and a good close, so a failed write leaves an earlier dictionary untouched.
bool writeAtomically(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at the close, so a full disk can first show up here.
  if (f && std::fclose(f) != 0) ok = false;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) std::filesystem::remove(tmp, ec);
  return ok && !ec;
}

}  // namespace

int runBuild(int argc, char** argv) {
  BuildArgs a;
  if (!parseBuildArgs(argc, argv, a)) {
    std::fprintf(stderr, "usage: %s\n", kBuildUsage);
    return 2;
  }
  std::string error, mapText = kEmbeddedPhoneticMap;
  if (!a.phoneticMap.empty() && !readWholeFile(a.phoneticMap, mapText, 1 << 20, error)) {
    std::fprintf(stderr, "lxd: %s\n", error.c_str());
    return 1;
  }
  PhoneticMap map;
  if (!map.load(mapText, error)) {
    std::fprintf(stderr, "lxd: %s\n", error.c_str());
    return 1;
  }
  SourceEntries entries;
  SourceLog log;
  bool read = true;
  // Once a source fails, the following ones are not read, so `error` still holds the message of
  // the one that failed.
  for (const std::string& f : a.tsv) read = read && readTsv(f, map, entries, log, error);
  if (read && !a.ecdict.empty()) read = readEcdict(a.ecdict, map, entries, log, error);
  if (read && !a.cedict.empty()) read = readCedict(a.cedict, entries, log, error);
  // Printed before the check of `read`, so refused records are shown even when a source then stops
  // the build.
  for (const std::string& m : log.messages) std::fprintf(stderr, "lxd: refused %s\n", m.c_str());
  // The log may count more refusals than it keeps messages for: 25 refused with 20 messages ends
  // in "refused 5 more".
  if (log.refused > static_cast<long>(log.messages.size())) {
    std::fprintf(stderr, "lxd: refused %ld more\n", log.refused - static_cast<long>(log.messages.size()));
  }
  if (!read) {
    std::fprintf(stderr, "lxd: %s\n", error.c_str());
    return 1;
  }
  BuildOptions options;
  options.blockBytes = a.blockBytes;
  options.entryAreaLimit = a.entryAreaLimit;
  BuildResult result;
  if (!buildDictionary(std::move(entries), options, result, error)) {
    std::fprintf(stderr, "lxd: %s\n", error.c_str());
    return 1;
  }
  if (!writeAtomically(a.out, result.bytes)) {
    std::fprintf(stderr, "lxd: %s: cannot write\n", a.out.c_str());
    return 1;
  }
  // Takes the entries kept by the build, not those read, so both outputs hold the same headwords.
  // A failure here leaves the dictionary already in place.
  if (!a.stardict.empty() && !writeStarDict(a.stardict, result.entries, error)) {
    std::fprintf(stderr, "lxd: %s\n", error.c_str());
    return 1;
  }
  printReport("english", result.english);
  printReport("chinese", result.chinese);
  std::printf("refused %ld, skipped %ld, headwords %ld, bytes %zu\n", log.refused, log.skipped, result.headwords,
              result.bytes.size());
  // Comes last, after the reports; when it finds a fault the file stays at the output path and
  // only the message and exit code tell.
  long walked = 0;
  if (!verifyDictionary(a.out, walked, error)) {
    std::fprintf(stderr, "lxd: %s: written file does not verify: %s\n", a.out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

// Checks one language: index records in order and naming their blocks'
// first headwords, every block inside the file and parsed whole, headwords
// strictly ascending across blocks and of the right direction, every entry
// inside the file and not empty.
static bool verifyLanguage(DictionaryFile& file, Direction d, long& count, std::string& fault) {
  const char* name = d == DIRECTION_ENGLISH ? "english" : "chinese";
  auto fail = [&](const std::string& what) {
    fault = std::string(name) + " " + what;
    return false;
  };
  // Has to come before the walk, which sees just the records the reader returns and would not
  // notice an index cut short.
  if (!file.indexComplete(d)) return fail("index: outside the file or a record runs past its end");
  const std::vector<IndexRecord> index = file.index(d);
  std::u16string previous;
  bool first = true;
  std::u16string entry;
  for (std::size_t i = 0; i < index.size(); ++i) {
    const IndexRecord& r = index[i];
    std::string where = "block " + std::to_string(i) + " (" + toUtf8(r.word) + ")";
    bool whole = d == DIRECTION_ENGLISH ? file.readEnglishBlock(r.offset, r.length) : file.readChineseBlock(r.offset, r.length);
    if (!whole) return fail(where + ": outside the file or a record runs past its end");
    const std::vector<BlockRecord>& block = file.block(d);
    if (block.empty()) return fail(where + ": empty");
    if (block[0].word != r.word) return fail(where + ": index names \"" + toUtf8(r.word) + "\" but the block starts with \"" + toUtf8(block[0].word) + "\"");
    for (const BlockRecord& b : block) {
      // Order is judged on the lowered form, so two headwords that differ only in what lowerWord
      // evens out count as repeated.
      std::u16string key = lowerWord(b.word);
      // `previous` and `first` outlive the block loop, so a block's first headword is compared
      // with the last one of the block before.
      if (!first && !(previous < key)) return fail("headword \"" + toUtf8(b.word) + "\": out of order or repeated");
      if (directionOfWord(b.word) != d) return fail("headword \"" + toUtf8(b.word) + "\": wrong language");
      bool ok = d == DIRECTION_ENGLISH ? file.readEnglishEntry(b.offset, b.length, entry) : file.readChineseEntry(b.offset, b.length, entry);
      if (!ok) return fail("headword \"" + toUtf8(b.word) + "\": entry outside the file");
      if (b.length == 0) return fail("headword \"" + toUtf8(b.word) + "\": empty entry");
      previous = std::move(key);
      first = false;
      // Adds to the caller's total without resetting it, which lets both languages share one
      // count.
      ++count;
    }
  }
  return true;
}

bool verifyDictionary(const std::string& path, long& headwords, std::string& fault) {
  headwords = 0;
  DictionaryFile file;
  if (!file.open(path)) {
    fault = "cannot open, or the header is unreadable";
    return false;
  }
  if (!verifyLanguage(file, DIRECTION_ENGLISH, headwords, fault)) return false;
  if (!verifyLanguage(file, DIRECTION_CHINESE, headwords, fault)) return false;
  // Three English and two Chinese headwords need a header count of 5. Reached only when both walks
  // passed, so the sum is complete.
  if (headwords != file.header(HEADER_HEADWORDS)) {
    fault = "header counts " + std::to_string(file.header(HEADER_HEADWORDS)) + " headwords, the file holds " +
            std::to_string(headwords);
    return false;
  }
  return true;
}

int runVerify(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lxd verify FILE\n");
    return 2;
  }
  long count = 0;
  std::string fault;
  if (!verifyDictionary(argv[2], count, fault)) {
    // The fault is this command's result, so it goes to standard output, unlike the usage message.
    std::printf("fault: %s\n", fault.c_str());
    return 1;
  }
  std::printf("ok %ld headwords\n", count);
  return 0;
}

int runInfo(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lxd info FILE\n");
    return 2;
  }
  DictionaryFile file;
  if (!openOrComplain(file, argv[2])) return 1;
  // Indexed by the HeaderField value, so the names must follow that enum's order. A field added
  // there without a name here would leave a null pointer for printf's %s.
  static const char* const kNames[kHeaderFieldCount] = {
      "en_index_offset", "en_index_length", "zh_index_offset", "zh_index_length", "en_block_base", "en_entry_base",
      "zh_block_base", "zh_entry_base", "extra", "digit1", "digit2", "headwords"};
  for (int i = 0; i < kHeaderFieldCount; ++i) std::printf("%s=%d\n", kNames[i], file.header(static_cast<HeaderField>(i)));
  std::printf("large=%d\n", file.isLarge() ? 1 : 0);
  return 0;
}

int runSuggest(int argc, char** argv) { return queryCommand(argc, argv, "lxd suggest FILE QUERY|-", suggestOne); }

int runEntry(int argc, char** argv) { return queryCommand(argc, argv, "lxd entry FILE WORD|-", entryOne); }

}  // namespace lexora::lxd
