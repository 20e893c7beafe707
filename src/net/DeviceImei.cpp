/*
 * Reduces the cellular line's serial number to digits and keeps them in one static string, which
 * readDeviceImei replaces and deviceImei returns by reference.
 */
#include "net/DeviceImei.h"

#include "platform/telephony.h"

namespace lexora {
namespace {

constexpr std::size_t kSerialBytes = 127;
constexpr std::size_t kImeiUnits = 63;

std::u16string& imeiStore() {
  static std::u16string imei;
  return imei;
}

}  // namespace

const std::u16string& deviceImei() { return imeiStore(); }

std::u16string reduceSerialNumber(std::u16string_view serial) {
  std::u16string bytes;
  for (char16_t unit : serial) {
    const char16_t low = unit & 0xFF;
    if (low == 0 || low > 0x7F || bytes.size() == kSerialBytes) break;
    bytes += low;
  }
  // Cut before the digits are picked, so separators count towards the 63: 30 dashes followed by 40
  // digits leave 33 digits.
  if (bytes.size() > kImeiUnits) bytes.resize(kImeiUnits);
  std::u16string digits;
  for (char16_t c : bytes) {
    if (c >= u'0' && c <= u'9') digits += c;
  }
  return digits;
}

void readDeviceImei() {
  std::u16string serial;
  for (int i = 0; i < platform::telephony::lineCount(); ++i) {
    if (platform::telephony::lineName(i) != platform::telephony::kCellularLineName) continue;
    if (auto number = platform::telephony::lineSerialNumber(i)) serial = *number;
    // Only the first matching line counts; if it gives no serial number, the stored text becomes
    // empty.
    break;
  }
  imeiStore() = reduceSerialNumber(serial);
}

}  // namespace lexora
