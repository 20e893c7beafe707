// The synchronisation answer of the dictionary server: a new server
// timestamp and the list of changes ("alters") to apply to the wordbook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexora {

// One change of the answer, in answer order. Texts are UTF-8 as received.
struct AlterRecord {
  int kind = 0;  // OPTYPE_ADDED for "add", OPTYPE_REMOVED for "remove"
  bool flag = false;
  std::string word;
  std::string phonetic;
  std::string trans;
  std::string modifytime;
};

struct SyncReply {
  std::int64_t servertimestamp = 0;
  std::vector<AlterRecord> alters;
};

// Largest answer body that is parsed; a bigger one counts as unreadable.
inline constexpr std::size_t kMaxSyncReplyBytes = 32u << 20;
// Deepest element nesting accepted before parsing (the XML reader recurses).
inline constexpr int kMaxSyncReplyDepth = 64;

// Reads the answer body. False (result kind 4) when the body is empty, too
// large, too deeply nested or not well-formed XML; `reply` is then empty.
bool parseSyncReply(std::string_view body, SyncReply& reply);

}  // namespace lexora
