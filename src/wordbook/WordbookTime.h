// Clock helpers of the wordbook: the time-zone bias, local date-time texts
// and second counts. Each returns its own value; nothing is shared between
// calls or threads. The forms taking `now` (seconds since 1970, UTC) let the
// store run on a clock of its own; the others read the system clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace lexora {

// UTC minus local time, in seconds (west of Greenwich positive), for the
// zone in force at `now`. 0 when the zone cannot be read.
int timeZoneBiasSeconds(std::time_t now);
int timeZoneBiasSeconds();

// Local date-time as "YYYY-MM-DD hh:mm:ss".
std::string localNowText(std::time_t now);
std::string localNowText();

// A signed 32-bit count of seconds since 1970-01-01 00:00:00 in the same
// format, with no zone shift.
std::string secondsToText(std::int32_t seconds);

// The local wall-clock time read as if it were UTC, as seconds since 1970.
std::uint32_t localNowSeconds(std::time_t now);
std::uint32_t localNowSeconds();

// Reads a decimal number the way the wordbook's text columns hold them:
// optional blanks and sign, then digits; anything unreadable gives 0 and
// values beyond the type's range are clamped.
std::int64_t parseDecimal64(const std::string& text);
std::uint32_t parseDecimalU32(const std::string& text);

}  // namespace lexora
