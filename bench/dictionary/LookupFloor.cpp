// The floor for whole-process exact lookups: what a program that already
// knew where every entry lies would spend to print the same entries as
// `lxd entry FILE -`. compare_sdcv.sh runs it beside lxd and sdcv.
//
//   lookup_floor locate FILE < WORDS > TABLE   where each word's entry lies (not timed)
//   lookup_floor print FILE TABLE < WORDS      the timed run
//
// `print` loads the table into a hash map (the in-memory index), then for
// every word makes one read of its entry text, turns the phonetic letter
// code into its symbols in place, and writes the entry and an empty line,
// as lxd does. Nothing else: no index search, no block, no decoding.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dictionary/BlockSearch.h"
#include "dictionary/DictionaryFile.h"
#include "platform/text.h"

namespace {

using namespace lexora;

std::string readAll(std::FILE* f) {
  std::string all;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) all.append(chunk, n);
  return all;
}

std::vector<std::string_view> lines(std::string_view all) {
  std::vector<std::string_view> out;
  while (!all.empty()) {
    std::size_t end = all.find('\n');
    std::string_view line = all.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
  return out;
}

// One "word TAB position TAB length TAB english" line per word that has an
// entry, found with the reader's own searches.
int locate(const char* path) {
  DictionaryFile file;
  if (!file.open(path)) return 1;
  const std::vector<IndexRecord> index[2] = {file.index(DIRECTION_ENGLISH), file.index(DIRECTION_CHINESE)};
  std::string all = readAll(stdin);
  for (std::string_view word : lines(all)) {
    std::u16string q = platform::text::toUtf16(word);
    Direction d = detectDirection(q);
    if (d == DIRECTION_NONE) continue;
    int b = findBlock(index[d], q);
    if (b < 0) continue;
    bool english = d == DIRECTION_ENGLISH;
    english ? file.readEnglishBlock(index[d][b].offset, index[d][b].length)
            : file.readChineseBlock(index[d][b].offset, index[d][b].length);
    int at = searchBlock(file.block(d), q);
    if (at < 0) continue;
    const BlockRecord& r = file.block(d)[at];
    long base = file.header(english ? HEADER_EN_ENTRY_BASE : HEADER_ZH_ENTRY_BASE);
    std::printf("%.*s\t%ld\t%d\t%d\n", static_cast<int>(word.size()), word.data(), base + r.offset, r.length,
                english ? 1 : 0);
  }
  return 0;
}

const char* symbolOf(char c) {
  switch (c) {
    case '.': return ",";
    case '`': return "'";
    case 'A': return "æ";
    case 'B': return "ɑ";
    case 'E': return "ə";
    case 'F': return "ʃ";
    case 'G': return "ʒ";
    case 'J': return "ʊ";
    case 'N': return "ŋ";
    case 'O': return "ɔ";
    case 'R': return "ʌ";
    case 'T': return "ð";
    case 'X': return "є";
    case 'Y': return "ə";
    case 'Z': return "θ";
    default: return nullptr;
  }
}

// The phonetic letter code between the first two slashes, in UTF-8: the
// slashes become brackets and the code letters after the text's first
// character become their symbols.
void appendWithPhonetics(std::string_view text, std::string& out) {
  std::size_t open = text.find('/');
  std::size_t close = open == std::string_view::npos ? open : text.find('/', open + 1);
  if (close == std::string_view::npos) {
    out.append(text);
    if (open != std::string_view::npos) out[out.size() - text.size() + open] = '[';
    return;
  }
  const char* p = text.data();
  const char* end = p + text.size();
  platform::text::decodeUtf8(p, end);  // the first character keeps its value
  std::size_t first = static_cast<std::size_t>(p - text.data());
  out.append(text.substr(0, first));
  if (first > open) out.back() = '[';
  for (std::size_t i = first; i < close; ++i) {
    if (i == open) out.push_back('[');
    else if (const char* symbol = symbolOf(text[i])) out.append(symbol);
    else out.push_back(text[i]);
  }
  out.push_back(']');
  out.append(text.substr(close + 1));
}

struct Place {
  long at = 0;
  int length = 0;
  bool english = false;
};

int print(const char* path, const char* tablePath) {
  std::FILE* t = std::fopen(tablePath, "rb");
  if (!t) return 1;
  std::string table = readAll(t);
  std::fclose(t);
  std::unordered_map<std::string_view, Place> places;
  for (std::string_view line : lines(table)) {
    std::size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    if (c == std::string_view::npos) continue;
    Place p{std::strtol(line.data() + a + 1, nullptr, 10), static_cast<int>(std::strtol(line.data() + b + 1, nullptr, 10)),
            line[c + 1] == '1'};
    places.emplace(line.substr(0, a), p);
  }
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  std::string words = readAll(stdin);
  std::string out;
  out.reserve(1 << 22);
  char entry[256];
  for (std::string_view word : lines(words)) {
    auto it = places.find(word);
    if (it != places.end()) {
      ssize_t n = ::pread(fd, entry, static_cast<std::size_t>(it->second.length), it->second.at);
      std::string_view text(entry, n > 0 ? static_cast<std::size_t>(n) : 0);
      text = text.substr(0, text.find('\0'));
      if (it->second.english) appendWithPhonetics(text, out);
      else out.append(text);
      out.push_back('\n');
    }
    out.push_back('\n');
  }
  ::close(fd);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "locate") == 0) return locate(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "print") == 0) return print(argv[2], argv[3]);
  std::fprintf(stderr, "usage: lookup_floor locate FILE < WORDS > TABLE | print FILE TABLE < WORDS\n");
  return 2;
}
