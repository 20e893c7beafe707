// The handset's telephony: the cellular line and its serial number.
#pragma once

#include <optional>
#include <string>

namespace platform::telephony {

// The line device's name for the cellular radio.
inline constexpr char16_t kCellularLineName[] = u"Cellular Line";

// The names of the handset's line devices, in device order. The emulated
// handset has one, the cellular line.
std::u16string lineName(int deviceIndex);
int lineCount();

// The serial number (IMEI) of the line device at `deviceIndex`, as the line
// reports it (the profile's [identity] imei, e.g. "35-209900-176148-1");
// nothing when the line gives none.
std::optional<std::u16string> lineSerialNumber(int deviceIndex);

}  // namespace platform::telephony
