// The usage statistics: the record of the file "stat" (576 bytes,
// little-endian), one process-wide copy shared by the window thread and the
// network worker.
//
//   0  launches           4 user inputs        8 start page shows
//   12 network queries    16 forced queries    20 spare (kept as loaded)
//   24 suggestion uses    28 pronunciations    32 translations
//   36 traffic this month 40 traffic total     (bytes, unsigned 32-bit)
//   44 local lookups total 48 translations total 52 network queries total
//   56 traffic month (1-12, -1 unset)  60 page-update day (1-31, -1 unset)
//   64 device name, 256 UTF-16 units, zero-terminated
//
// Every change goes through one mutex, so an increment on one thread and the
// reset after a page update on the other never lose or mix a value, and a
// snapshot is always one consistent moment.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "files/ByteLayout.h"

namespace lexora {

// The counters that increment() changes; each value is its field's offset / 4.
enum class StatCounter : int {
  AppLaunch = 0,
  UserInput = 1,
  IndexDisplay = 2,
  NetworkQueryTotal = 3,
  NetworkQueryForced = 4,
  Suggest = 6,
  Voice = 7,
  Translate = 8,
  LocalLookupsTotal = 11,
  TranslationsTotal = 12,
  NetworkQueriesTotal = 13,
};

// The UTC system date read once at start-up.
struct StatDate {
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

class UsageStats {
public:
  static constexpr std::size_t kSize = 576;
  static constexpr std::size_t kDeviceNameUnits = 256;
  using Image = std::array<std::uint8_t, kSize>;

  struct Snapshot {
    std::int32_t appLaunch, userInput, indexDisplay, networkQueryTotal, networkQueryForced, spare, suggest,
        voice, translate;
    std::uint32_t trafficThisMonth, trafficTotal;
    std::int32_t localLookupsTotal, translationsTotal, networkQueriesTotal;
    std::int32_t trafficMonth, pageUpdateDay;
    std::u16string deviceName;
  };

  // Adds one; a counter at the largest signed 32-bit value stays there.
  void increment(StatCounter counter);
  // Counts `bytes` of traffic in both traffic counters (saturating at the
  // largest unsigned 32-bit value); then, when the start-up month differs
  // from the stored traffic month, stores that month and sets the monthly
  // counter to 0.
  void addTraffic(std::uint32_t bytes);
  // After a page-update answer: the eight reported counters become 0; the
  // spare counter and the five totals keep their values.
  void resetReported();
  // The statistics dialog's clearing: the five totals become 0.
  void clearTotals();
  Snapshot snapshot() const;

  void setPageUpdateDay(std::int32_t day);
  void setTrafficMonth(std::int32_t month);
  void setDeviceName(std::u16string_view name);
  void setStartDate(StatDate date);
  StatDate startDate() const;

  // Everything zero, the start date kept.
  void clear();
  Image encode() const;
  // Lays at most kSize bytes over the current record.
  void decode(const std::uint8_t* data, std::size_t size);

private:
  static constexpr std::size_t kNumbers = 16;  // offsets 0..60
  mutable std::mutex mutex_;
  std::array<std::uint32_t, kNumbers> numbers_{};
  bytes::TextField<kDeviceNameUnits> deviceName_{};
  StatDate start_{};
};

// The process-wide statistics.
UsageStats& programStats();

// Today's UTC date.
StatDate currentUtcDate();

// At start-up, after loadConfig: zeroes the record, remembers `today`,
// reads up to 576 bytes of `programDirectory` + "stat"; when the file
// opened, an unset (-1) traffic month or page-update day becomes today's;
// an empty device name is read from the registry (HKLM\Ident, "Name", at
// most 255 bytes). False when the file did not open.
bool loadStats(std::u16string_view programDirectory, UsageStats& stats = programStats(),
               StatDate today = currentUtcDate());
// At shutdown, after saveConfig: writes all 576 bytes. False when the
// file cannot be written; the caller skips it silently.
bool saveStats(std::u16string_view programDirectory, const UsageStats& stats = programStats());

}  // namespace lexora
