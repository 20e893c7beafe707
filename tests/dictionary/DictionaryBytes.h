// Writes small dictionary files byte by byte for the reader's tests, so that
// the reader is checked against the layout itself and not only against our
// own builder, and so that single fields can be broken on purpose.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace lexora::test {

inline std::string hex(long value, int width) {
  std::string s(width, '0');
  for (int i = width - 1; i >= 0; --i, value >>= 4) s[i] = "0123456789abcdef"[value & 15];
  return s;
}

// Headwords (already in order) with their entry texts, cut into blocks of
// `perBlock` records.
struct Language {
  std::vector<std::pair<std::string, std::string>> words;
  int perBlock = 3;
};

struct Layout {
  std::string bytes;
  long enIndexAt = 0, zhIndexAt = 0, enBlocksAt = 0, zhBlocksAt = 0, enEntriesAt = 0, zhEntriesAt = 0;
};

// Index, block area and entry area of one language.
inline void buildLanguage(const Language& lang, std::string& index, std::string& blocks, std::string& entries) {
  for (std::size_t first = 0; first < lang.words.size(); first += lang.perBlock) {
    std::string block;
    for (std::size_t i = first; i < lang.words.size() && i < first + lang.perBlock; ++i) {
      const auto& [word, entry] = lang.words[i];
      block += hex(static_cast<long>(entries.size()), 6) + hex(static_cast<long>(entry.size()), 2) + "|" + word + ";";
      entries += entry;
    }
    index += lang.words[first].first + "," + hex(static_cast<long>(blocks.size()), 6) +
             hex(static_cast<long>(block.size()), 6) + "\n";
    blocks += block;
  }
}

// A whole file: header, English index, Chinese index, English blocks,
// Chinese blocks, English entries, Chinese entries.
inline Layout buildFile(const Language& en, const Language& zh, long headwords) {
  std::string enIndex, enBlocks, enEntries, zhIndex, zhBlocks, zhEntries;
  buildLanguage(en, enIndex, enBlocks, enEntries);
  buildLanguage(zh, zhIndex, zhBlocks, zhEntries);
  Layout l;
  l.enIndexAt = 150;
  l.zhIndexAt = l.enIndexAt + static_cast<long>(enIndex.size());
  l.enBlocksAt = l.zhIndexAt + static_cast<long>(zhIndex.size());
  l.zhBlocksAt = l.enBlocksAt + static_cast<long>(enBlocks.size());
  l.enEntriesAt = l.zhBlocksAt + static_cast<long>(zhBlocks.size());
  l.zhEntriesAt = l.enEntriesAt + static_cast<long>(enEntries.size());
  std::string h = hex(l.enIndexAt, 6) + hex(static_cast<long>(enIndex.size()), 6) + hex(l.zhIndexAt, 6) +
                  hex(static_cast<long>(zhIndex.size()), 6) + hex(l.enBlocksAt, 6) + hex(l.enEntriesAt, 6) +
                  hex(l.zhBlocksAt, 6) + hex(l.zhEntriesAt, 6) + hex(0, 6) + "00";
  h += std::string(92 - h.size(), ' ') + hex(headwords, 6);
  h += std::string(150 - h.size(), ' ');
  l.bytes = h + enIndex + zhIndex + enBlocks + zhBlocks + enEntries + zhEntries;
  return l;
}

// A folder of this test process's own under the test temporary directory
// (ctest runs test cases in parallel processes), removed when it ends.
struct TempFolder {
  std::filesystem::path path = std::filesystem::path(::testing::TempDir()) /
                               ("lexora-dictionary-" + std::to_string(::getpid()));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Writes `bytes` to the file `name` in the process's temporary folder.
inline std::string writeTemp(const std::string& name, const std::string& bytes) {
  static TempFolder folder;
  auto path = folder.path / name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

}  // namespace lexora::test
