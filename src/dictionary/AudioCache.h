// The dictionary page's sound cache: the last ten pronunciations
// downloaded in this run, newest first, each under its pronunciation key.
// Memory only; empty at every start. Window thread only.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>

namespace lexora {

class AudioCache {
public:
  static constexpr std::size_t kCapacity = 10;
  // A sound larger than this is played but not kept (a pronunciation is a
  // few kilobytes), so the cache stays within ten times this.
  static constexpr std::size_t kMaxEntryBytes = 1u << 20;

  // The bytes kept under exactly this key (case-sensitive), or null.
  const std::string* find(std::u16string_view key) const;
  // Puts a sound in front; the oldest beyond kCapacity is dropped. False
  // when the sound is too large to keep.
  bool add(std::u16string key, std::string bytes);
  std::size_t size() const { return entries_.size(); }

private:
  struct Entry {
    std::u16string key;
    std::string bytes;
  };
  std::list<Entry> entries_;
};

}  // namespace lexora
