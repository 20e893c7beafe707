// The program's settings: the record of the file "config" (208 bytes,
// little-endian, UTF-16LE text), one process-wide copy.
//
//   0   page version      16 units   "1"
//   32  start page name   32 units   "index.htm"
//   96  logo name         32 units   "logo.jpg"
//   160 vendor code       16 units   "lexoraweb"
//   192 version major     int32      1
//   196 version minor     int32      0
//   200 version build     int32      0
//   204 picture flag      int32      1   (kept, not consulted)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/ByteLayout.h"

namespace lexora {

struct ConfigRecord {
  static constexpr std::size_t kSize = 208;
  using Image = std::array<std::uint8_t, kSize>;

  bytes::TextField<16> pageVersion{};
  bytes::TextField<32> startPageName{};
  bytes::TextField<32> logoName{};
  bytes::TextField<16> vendorCode{};
  std::int32_t versionMajor = 1;
  std::int32_t versionMinor = 0;
  std::int32_t versionBuild = 0;
  std::int32_t pictureFlag = 1;

  ConfigRecord();

  // The record's bytes, and the record read back from (at most kSize of)
  // them over the current values.
  Image encode() const;
  void decode(const std::uint8_t* data, std::size_t size);

  // Text fields as texts (up to the first zero unit), and setters that cut
  // to the field and zero-fill it.
  // The page update changes the page fields on the network thread while the
  // window thread reads them: these go through one lock, and the texts come
  // back as copies.
  std::u16string pageVersionText() const;
  std::u16string startPageNameText() const;
  std::u16string logoNameText() const;
  std::u16string vendorCodeText() const;
  void setPageVersion(std::u16string_view t);
  void setStartPageName(std::u16string_view t);
  void setLogoName(std::u16string_view t);
  void setVendorCode(std::u16string_view t);
};

// The process-wide settings.
ConfigRecord& programConfig();

// At start-up, once the program folder is known: reads up to 208 bytes of
// `programDirectory` + "config" over the record. False (defaults kept) when
// the file does not open.
bool loadConfig(std::u16string_view programDirectory, ConfigRecord& config = programConfig());
// At shutdown, first: writes all 208 bytes. False when the file cannot be
// written; the caller skips it silently.
bool saveConfig(std::u16string_view programDirectory, const ConfigRecord& config = programConfig());

}  // namespace lexora
