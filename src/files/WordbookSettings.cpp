/*
 * Converts five option values to and from a 20-byte image and moves that image through a record
 * file, with load and save sharing one layout.
 */
#include "files/WordbookSettings.h"

#include <algorithm>

#include "files/ByteLayout.h"
#include "files/RecordFile.h"

namespace lexora {

WordbookSettings::Image WordbookSettings::encode() const {
  Image out{};
  for (std::size_t i = 0; i < values.size(); ++i) bytes::putI32(out.data() + 4 * i, values[i]);
  return out;
}

void WordbookSettings::decode(const std::uint8_t* data, std::size_t size) {
  Image image = encode();
  // A short record changes only the bytes it has: 6 bytes replace values[0] and the low half of
  // values[1].
  std::copy(data, data + std::min(size, kSize), image.begin());
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = bytes::getI32(image.data() + 4 * i);
}

bool loadWordbookSettings(std::u16string_view programDirectory, WordbookSettings& settings) {
  // Starts from the caller's values, so bytes a short file does not supply keep them.
  WordbookSettings::Image image = settings.encode();
  if (!readRecordFile(programFilePath(programDirectory, u"wbconf"), image.data(), image.size())) return false;
  settings.decode(image.data(), image.size());
  return true;
}

bool saveWordbookSettings(std::u16string_view programDirectory, const WordbookSettings& settings) {
  WordbookSettings::Image image = settings.encode();
  return writeRecordFile(programFilePath(programDirectory, u"wbconf"), image.data(), image.size());
}

}  // namespace lexora
