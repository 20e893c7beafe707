// The handset's IMEI, read once at start-up, as every request carries it.
#pragma once

#include <string>
#include <string_view>

namespace lexora {

// The IMEI: at most 63 characters, only "0"-"9"; empty when the handset
// gives no serial number. Read-only after readDeviceImei.
const std::u16string& deviceImei();

// Reads the serial number of the line device named "Cellular Line" and
// keeps its digits as deviceImei(). Window thread, before the worker carries
// any request.
void readDeviceImei();

// The reduction applied to a serial number: each unit cut to its low byte,
// stopping at the first zero byte or byte above 0x7F (at most 127), then at
// most 63 characters of which only the digits are kept, in order.
std::u16string reduceSerialNumber(std::u16string_view serial);

}  // namespace lexora
