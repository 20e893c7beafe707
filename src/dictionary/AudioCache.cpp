/*
 * Sounds enter at the front and find scans from there, so a re-added key yields its newest copy;
 * returned pointers last until eviction.
 */
#include "dictionary/AudioCache.h"

namespace lexora {

const std::string* AudioCache::find(std::u16string_view key) const {
  for (const Entry& e : entries_)
    if (e.key == key) return &e.bytes;
  return nullptr;
}

bool AudioCache::add(std::u16string key, std::string bytes) {
  if (bytes.size() > kMaxEntryBytes) return false;
  entries_.push_front(Entry{std::move(key), std::move(bytes)});
  while (entries_.size() > kCapacity) entries_.pop_back();
  return true;
}

}  // namespace lexora
