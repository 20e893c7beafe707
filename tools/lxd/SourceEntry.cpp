/*
 * Shared helpers for source readers: load a file, cut it into views, check a headword, then file
 * the entry under its direction. The counters and messages in SourceLog gather the outcome, and a
 * rejected headword never stops a run by itself.
 */
#include "SourceEntry.h"

#include <cstdio>

#include "platform/text.h"

namespace lexora::lxd {

// The count goes up even when the message list is full, so `refused` stays exact beyond
// kMaxMessages.
void SourceLog::refuse(const std::string& where, long line, const std::string& why) {
  ++refused;
  if (messages.size() < kMaxMessages) {
    messages.push_back(where + ":" + std::to_string(line) + ": " + why);
  }
}

// The search starts at byte 1, so a headword that is just "," passes while "a,b" is refused.
std::string headwordFault(std::string_view headword) {
  if (headword.empty()) return "empty headword";
  if (headword.find(',', 1) != std::string_view::npos) return "headword contains \",\"";
  if (headword.find(';', 1) != std::string_view::npos) return "headword contains \";\"";
  return {};
}

void placeEntry(SourceEntry e, SourceEntries& out, SourceLog& log) {
  switch (directionOfWord(platform::text::toUtf16(e.headword))) {
    case DIRECTION_ENGLISH: out.english.push_back(std::move(e)); ++log.read; break;
    case DIRECTION_CHINESE: out.chinese.push_back(std::move(e)); ++log.read; break;
    default: ++log.skipped; break;
  }
}

bool readWholeFile(const std::string& path, std::string& out, std::size_t limit, std::string& error) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open";
    return false;
  }
  char chunk[1 << 16];
  std::size_t n;
  bool ok = true;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    // Tested before appending, so `out` never grows past `limit`; a file of exactly `limit` bytes
    // is accepted.
    if (out.size() + n > limit) {
      error = path + ": larger than " + std::to_string(limit) + " bytes";
      ok = false;
      break;
    }
    out.append(chunk, n);
  }
  if (ok && std::ferror(f)) {
    error = path + ": read error";
    ok = false;
  }
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

// Gives at least one part and keeps empty ones: "a\t\tb" split at a tab yields "a", "", "b". The
// views point into `text`, which must outlive them, and `sep` must not be empty because `start`
// advances by its length.
std::vector<std::string_view> splitOn(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace lexora::lxd
