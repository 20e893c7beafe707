// The wordbook page's display options: the record of the file "wbconf"
// (20 bytes, five little-endian signed 32-bit values).
//
//   0  sort by time       1: by time, 0: alphabetical    default 1
//   4  show explanations  1: shown, 0: hidden            default 1
//   8, 12, 16             kept and written back unchanged, default 0
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lexora {

struct WordbookSettings {
  static constexpr std::size_t kSize = 20;
  using Image = std::array<std::uint8_t, kSize>;

  std::array<std::int32_t, 5> values{1, 1, 0, 0, 0};

  std::int32_t sortByTime() const { return values[0]; }
  std::int32_t showExplanations() const { return values[1]; }

  Image encode() const;
  // Lays at most kSize bytes over the current values.
  void decode(const std::uint8_t* data, std::size_t size);
};

// Reads up to 20 bytes of `programDirectory` + "wbconf" over the caller's
// values (the wordbook page, when it is created). False when the file does
// not open.
bool loadWordbookSettings(std::u16string_view programDirectory, WordbookSettings& settings);
// Writes the 20 bytes (the wordbook page, when it is destroyed).
bool saveWordbookSettings(std::u16string_view programDirectory, const WordbookSettings& settings);

}  // namespace lexora
