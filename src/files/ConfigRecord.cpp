/*
 * Keeps the settings in memory and converts them to and from a fixed 208-byte image, which is what
 * loadConfig and saveConfig exchange with the file. The constructor fills in the default texts,
 * and a load then lays the file's bytes over them. The text getters and setters, encode and decode
 * share one mutex; the public number fields take it only inside encode and decode.
 */
#include "files/ConfigRecord.h"

#include <algorithm>
#include <mutex>

#include "files/RecordFile.h"

namespace lexora {

namespace {

// One lock for the text fields of every record (there is one in practice).
std::mutex& fieldLock() {
  // A function-local static is built on first use, so a record constructed during static
  // initialisation already finds its lock.
  static std::mutex lock;
  return lock;
}

template <std::size_t N>
std::u16string lockedText(const bytes::TextField<N>& field) {
  std::lock_guard guard(fieldLock());
  return bytes::fieldText(field);
}

template <std::size_t N>
void setLockedText(bytes::TextField<N>& field, std::u16string_view text) {
  // The mutex is not recursive, so nothing that already holds it may call these text helpers.
  std::lock_guard guard(fieldLock());
  bytes::setFieldText(field, text);
}

}  // namespace

std::u16string ConfigRecord::pageVersionText() const { return lockedText(pageVersion); }
std::u16string ConfigRecord::startPageNameText() const { return lockedText(startPageName); }
std::u16string ConfigRecord::logoNameText() const { return lockedText(logoName); }
std::u16string ConfigRecord::vendorCodeText() const { return lockedText(vendorCode); }
void ConfigRecord::setPageVersion(std::u16string_view t) { setLockedText(pageVersion, t); }
void ConfigRecord::setStartPageName(std::u16string_view t) { setLockedText(startPageName, t); }
void ConfigRecord::setLogoName(std::u16string_view t) { setLockedText(logoName, t); }
void ConfigRecord::setVendorCode(std::u16string_view t) { setLockedText(vendorCode, t); }

ConfigRecord::ConfigRecord() {
  setPageVersion(u"1");
  setStartPageName(u"index.htm");
  setLogoName(u"logo.jpg");
  setVendorCode(u"lexoraweb");
}

ConfigRecord::Image ConfigRecord::encode() const {
  std::lock_guard guard(fieldLock());
  Image out{};
  // Each offset is the previous one plus two bytes per unit: 16 units end at 32, 32 more at 96, 32
  // more at 160 and the last 16 at 192, where the four numbers begin. decode must use the same
  // offsets.
  bytes::putText(out.data() + 0, pageVersion);
  bytes::putText(out.data() + 32, startPageName);
  bytes::putText(out.data() + 96, logoName);
  bytes::putText(out.data() + 160, vendorCode);
  bytes::putI32(out.data() + 192, versionMajor);
  bytes::putI32(out.data() + 196, versionMinor);
  bytes::putI32(out.data() + 200, versionBuild);
  bytes::putI32(out.data() + 204, pictureFlag);
  return out;
}

// Lays the given bytes over the current image and reads every field back,
// so a short input changes only the fields (and parts of fields) it covers.
void ConfigRecord::decode(const std::uint8_t* data, std::size_t size) {
  // encode takes the lock itself, so it has to finish before the guard below; calling it under
  // that guard would lock the mutex twice.
  Image image = encode();
  // Bytes past kSize are ignored. With 34 bytes, for example, the page version and the first unit
  // of the start page name change, and the rest keeps its value.
  std::copy(data, data + std::min(size, kSize), image.begin());
  std::lock_guard guard(fieldLock());
  bytes::getText(image.data() + 0, pageVersion);
  bytes::getText(image.data() + 32, startPageName);
  bytes::getText(image.data() + 96, logoName);
  bytes::getText(image.data() + 160, vendorCode);
  versionMajor = bytes::getI32(image.data() + 192);
  versionMinor = bytes::getI32(image.data() + 196);
  versionBuild = bytes::getI32(image.data() + 200);
  pictureFlag = bytes::getI32(image.data() + 204);
}

ConfigRecord& programConfig() {
  static ConfigRecord config;
  return config;
}

bool loadConfig(std::u16string_view programDirectory, ConfigRecord& config) {
  // The buffer starts as the current record, so bytes the read leaves untouched decode to the
  // values already there.
  ConfigRecord::Image image = config.encode();
  if (!readRecordFile(programFilePath(programDirectory, u"config"), image.data(), image.size())) return false;
  config.decode(image.data(), image.size());
  return true;
}

bool saveConfig(std::u16string_view programDirectory, const ConfigRecord& config) {
  ConfigRecord::Image image = config.encode();
  return writeRecordFile(programFilePath(programDirectory, u"config"), image.data(), image.size());
}

}  // namespace lexora
