// libFuzzer target for the dictionary reader: any bytes as a dictionary
// file, then every lookup the program makes (open, suggestions with their
// entries, exact lookups, the full walk of lxd verify). The reader must
// neither crash, over-read nor loop on any of it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "LxdCommands.h"
#include "dictionary/DictionaryFile.h"

namespace {

// One file per fuzzing process, written for every input and removed as soon
// as the reader holds it open.
const std::string& inputPath() {
  static const std::string path = "/tmp/lexora-dictionary-fuzz-" + std::to_string(getpid()) + ".lxd";
  return path;
}

void lookUp(lexora::DictionaryFile& file, std::u16string query) {
  std::u16string entry, word;
  file.exactLookup(query, entry);
  lexora::Direction d = lexora::detectDirection(query);
  std::vector<std::u16string> list;
  if (!file.suggest(query, d, list)) return;
  for (int i = 0; i <= static_cast<int>(list.size()); ++i) file.entryOfSuggestion(i, d, entry, &word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(inputPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  long count = 0;
  std::string fault;
  lexora::lxd::verifyDictionary(inputPath(), count, fault);

  lexora::DictionaryFile file;
  bool opened = file.open(inputPath());
  std::remove(inputPath().c_str());
  if (opened) {
    for (const char16_t* q : {u"a", u"hello", u"z", u"zzzz", u"中", u"\u9FFF", u"Apple"}) lookUp(file, q);
    // The index's own words, and one past each, reach every block.
    for (lexora::Direction d : {lexora::DIRECTION_ENGLISH, lexora::DIRECTION_CHINESE}) {
      std::vector<lexora::IndexRecord> index = file.index(d);
      for (std::size_t i = 0; i < index.size() && i < 64; ++i) {
        lookUp(file, index[i].word);
        lookUp(file, index[i].word + u"a");
      }
    }
  }
  return 0;
}
