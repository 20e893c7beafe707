// Fuzz target: any bytes as "hist.txt". The loader must stay inside the
// data and give a history that saves and loads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/QueryHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lexora::QueryHistory h;
  h.load(data, size);
  if (h.entries().size() > lexora::QueryHistory::kMaxFileEntries) std::abort();
  for (auto& e : h.entries())
    if (e.word.size() > lexora::QueryHistory::kMaxWordUnits) std::abort();
  std::string saved = h.serialize();
  lexora::QueryHistory back;
  back.load(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
  if (back.entries() != h.entries()) std::abort();
  return 0;
}
