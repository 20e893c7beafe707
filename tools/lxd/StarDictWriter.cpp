/*
 * Sorts pointers to the built entries into StarDict order, then appends each decoded text to the
 * .dict data while recording its position in the .idx data. Everything is assembled in memory
 * first, because the .ifo needs the final index size.
 */
#include "StarDictWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dictionary/DictionaryFile.h"
#include "platform/text.h"

namespace lexora::lxd {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// StarDict's own order: ASCII case-insensitive, then byte order.
int asciiCaseCompare(const std::string& a, const std::string& b) {
  // Bytes are compared unsigned, so UTF-8 bytes above 0x7F sort after ASCII.
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return x - y;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

// Headwords equal but for case fall back to byte order, which makes the order definite: "Apple"
// comes before "apple".
bool stardictLess(const BuiltEntry* a, const BuiltEntry* b) {
  int c = asciiCaseCompare(a->headword, b->headword);
  return c != 0 ? c < 0 : a->headword < b->headword;
}

std::string readable(const BuiltEntry& e) {
  std::u16string text = toUtf16(e.text);
  // Only English entries carry the letter code; Chinese texts skip the decoding.
  if (e.direction == DIRECTION_ENGLISH) applyPhoneticCode(text);
  std::string out = toUtf8(text);
  for (std::size_t p; (p = out.find("\\n")) != std::string::npos;) out.replace(p, 2, "\n");
  return out;
}

// Most significant byte first on any host: 300 becomes 00 00 01 2C.
void putBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at close, so a failing fclose counts as a failed write.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) error = path.string() + ": cannot write";
  return ok;
}

}  // namespace

bool writeStarDict(const std::string& dir, const std::vector<BuiltEntry>& entries, std::string& error) {
  std::error_code ec;
  // The error code is not examined here; a directory that could not be made shows up when
  // writeFile fails to open its file.
  std::filesystem::create_directories(dir, ec);
  std::vector<const BuiltEntry*> order;
  for (const BuiltEntry& e : entries) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), stardictLess);
  std::string dict, idx;
  for (const BuiltEntry* e : order) {
    std::string text = readable(*e);
    idx += e->headword;
    idx.push_back('\0');
    // The offset must be taken before `text` is appended, while dict.size() is still its start. A
    // record for "cat" takes 3 + 1 + 4 + 4 = 12 bytes.
    putBigEndian(idx, static_cast<std::uint32_t>(dict.size()));
    putBigEndian(idx, static_cast<std::uint32_t>(text.size()));
    dict += text;
  }
  std::string ifo = "StarDict's dict ifo file\nversion=2.4.2\nbookname=Lexora\nwordcount=" +
                    std::to_string(order.size()) + "\nidxfilesize=" + std::to_string(idx.size()) +
                    "\nsametypesequence=m\ndescription=Lexora offline dictionary (ECDICT, CC-CEDICT)\n";
  std::filesystem::path base(dir);
  // Stops at the first failure, so the .ifo is written only after the other two succeeded.
  return writeFile(base / "lexora.dict", dict, error) && writeFile(base / "lexora.idx", idx, error) &&
         writeFile(base / "lexora.ifo", ifo, error);
}

}  // namespace lexora::lxd
