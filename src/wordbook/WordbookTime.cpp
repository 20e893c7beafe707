/*
 * Turns clock readings into date-time text, a zone bias and wall-clock seconds, and reads decimal
 * text back into clamped numbers. Each breakdown fills a std::tm on the caller's stack through the
 * _r functions, so threads share no static buffer. The forms without an argument pass the system
 * time to those that take one, and local and UTC texts go through the same formatter.
 */
#include "wordbook/WordbookTime.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace lexora {
namespace {

std::string formatTm(const std::tm& tm) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

}  // namespace

// tm_gmtoff counts seconds east of UTC, so it is negated: a zone at UTC+5:30 has 19800 and yields
// -19800.
int timeZoneBiasSeconds(std::time_t now) {
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  // The bias is whole minutes on the handset; keep that granularity.
  long minutes = -local.tm_gmtoff / 60;
  return static_cast<int>(minutes * 60);
}

int timeZoneBiasSeconds() { return timeZoneBiasSeconds(std::time(nullptr)); }

std::string localNowText(std::time_t now) {
  std::tm local{};
  if (!localtime_r(&now, &local)) return secondsToText(static_cast<std::int32_t>(now));
  return formatTm(local);
}

std::string localNowText() { return localNowText(std::time(nullptr)); }

std::string secondsToText(std::int32_t seconds) {
  std::time_t t = seconds;
  std::tm utc{};
  gmtime_r(&t, &utc);
  return formatTm(utc);
}

std::uint32_t localNowSeconds(std::time_t now) {
  std::tm local{};
  // At UTC+1 a `now` of 1000 gives 4600; an unreadable zone counts as offset 0.
  long offset = localtime_r(&now, &local) ? local.tm_gmtoff : 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(now) + offset);
}

std::uint32_t localNowSeconds() { return localNowSeconds(std::time(nullptr)); }

// Digits after optional blanks and one sign; stops at the first other byte.
// Saturates instead of overflowing.
std::int64_t parseDecimal64(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    // Checked before multiplying: 922337203685477580 followed by the digit 8 exceeds the limit
    // 922337203685477579 and saturates.
    if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

std::uint32_t parseDecimalU32(const std::string& text) {
  std::int64_t value = parseDecimal64(text);
  // "-5" becomes 0 and "4294967296" becomes 4294967295.
  if (value < 0) return 0;
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

}  // namespace lexora
