// Little-endian numbers and UTF-16LE text inside the program's raw record
// files. Every record is read and written field by field at its offset, so
// its layout never depends on how a C++ struct is packed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexora::bytes {

inline std::int32_t getI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

inline void putI32(std::uint8_t* p, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint16_t getU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline void putU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// A fixed text field of N UTF-16 units, kept unit for unit as in the file.
template <std::size_t N>
using TextField = std::array<char16_t, N>;

template <std::size_t N>
void getText(const std::uint8_t* p, TextField<N>& field) {
  for (std::size_t i = 0; i < N; ++i) field[i] = static_cast<char16_t>(getU16(p + 2 * i));
}

template <std::size_t N>
void putText(std::uint8_t* p, const TextField<N>& field) {
  for (std::size_t i = 0; i < N; ++i) putU16(p + 2 * i, static_cast<std::uint16_t>(field[i]));
}

// The text up to the first zero unit (all N units when there is none).
template <std::size_t N>
std::u16string fieldText(const TextField<N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::u16string(field.data(), n);
}

// Stores `text`, cut to N - 1 units so that a terminator always follows,
// and zero-fills the rest.
template <std::size_t N>
void setFieldText(TextField<N>& field, std::u16string_view text) {
  field.fill(0);
  std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
}

}  // namespace lexora::bytes
