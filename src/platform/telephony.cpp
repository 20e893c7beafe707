/*
 * Serves one line, device 0: its name is a constant, its serial number is read from the device
 * profile at each call.
 */
#include "platform/telephony.h"

#include "platform/device.h"
#include "platform/text.h"

namespace platform::telephony {

int lineCount() { return 1; }

std::u16string lineName(int deviceIndex) {
  return deviceIndex == 0 ? std::u16string(kCellularLineName) : std::u16string();
}

std::optional<std::u16string> lineSerialNumber(int deviceIndex) {
  if (deviceIndex != 0) return std::nullopt;
  const std::string& imei = device::profile().imei;
  // An empty profile entry gives nullopt, so a returned serial is never empty.
  if (imei.empty()) return std::nullopt;
  return text::toUtf16(imei);
}

}  // namespace platform::telephony
