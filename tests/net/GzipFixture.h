// gzip members made in the test, for the inflate paths of the decoder.
#pragma once

#include <zlib.h>

#include <string>

namespace lexora::testing {

// `plain` as one gzip member (header, deflate data, CRC, stored size).
inline std::string gzipOf(const std::string& plain) {
  z_stream s{};
  deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, plain.size()) + 32, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  s.avail_in = static_cast<uInt>(plain.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Overwrites the stored size at the end of a gzip member.
inline std::string withStoredSize(std::string member, unsigned size) {
  for (int i = 0; i < 4; ++i) member[member.size() - 4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return member;
}

}  // namespace lexora::testing
