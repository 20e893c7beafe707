/*
 * Keeps sixteen 32-bit numbers and a device name behind one mutex and converts them to and from
 * the record's byte image. loadStats() clears the record, lays the file's bytes over it and then
 * fills in unset fields; saveStats() writes the image from encode(). Numbers are stored unsigned
 * and read through asSigned() where a field is signed. The public methods lock the mutex
 * themselves and it is not recursive, so none of them may be called while it is held.
 */
#include "files/UsageStats.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "files/RecordFile.h"
#include "platform/registry.h"

namespace lexora {

namespace {

// These are indexes into numbers_, each the byte offset divided by 4: 36 / 4 = 9.
constexpr std::size_t kTrafficMonthBytes = 9;  // offset 36
constexpr std::size_t kTrafficTotal = 10;      // offset 40
constexpr std::size_t kTrafficMonth = 14;      // offset 56
constexpr std::size_t kPageUpdateDay = 15;     // offset 60
constexpr std::size_t kDeviceNameOffset = 64;

// The counters that the page update reports and then resets.
constexpr std::size_t kReported[] = {0, 1, 2, 3, 4, 6, 7, 8};
// The totals that only the statistics dialog clears.
constexpr std::size_t kTotals[] = {9, 10, 11, 12, 13};

// The registry value holds at most 255 bytes: 127 whole UTF-16 units.
constexpr std::size_t kRegistryNameUnits = 255 / 2;

std::int32_t asSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }

std::uint32_t addSaturating(std::uint32_t a, std::uint32_t b) {
  // Comparing with the room left avoids the overflow itself: for a = 4294967290 and b = 10 the
  // room is 4294967285, so the result is the maximum.
  return a > UINT32_MAX - b ? UINT32_MAX : a + b;
}

// The device name from HKLM\Ident "Name", or empty when the key or a string
// value is missing.
std::u16string registryDeviceName() {
  auto key = platform::registry::Key::open(platform::registry::Root::LocalMachine, u"Ident");
  if (!key) return {};
  auto value = key->query(u"Name");
  if (!value || value->type != platform::registry::Value::Type::String) return {};
  std::u16string name = value->text.substr(0, kRegistryNameUnits);
  // The name ends at its first zero unit, so a terminator stored with the value does not become
  // part of it.
  auto zero = name.find(u'\0');
  if (zero != std::u16string::npos) name.resize(zero);
  return name;
}

}  // namespace

void UsageStats::increment(StatCounter counter) {
  std::lock_guard lock(mutex_);
  std::uint32_t& v = numbers_[static_cast<std::size_t>(counter)];
  // The comparison is signed, so a stored -1 counts up to 0 instead of being taken for a huge
  // number.
  if (asSigned(v) < INT32_MAX) v = static_cast<std::uint32_t>(asSigned(v) + 1);
}

// A new month starts its counter before the transfer is added, so the
// month's bytes are never fewer than what the total gained in it (a fresh
// install's first transfer included).
void UsageStats::addTraffic(std::uint32_t bytes) {
  std::lock_guard lock(mutex_);
  // With month 3 stored, a start month of 4 and 500 bytes to add, the month becomes 4 and its
  // counter goes to 0, then to 500.
  if (asSigned(numbers_[kTrafficMonth]) != start_.month) {
    numbers_[kTrafficMonth] = static_cast<std::uint32_t>(start_.month);
    numbers_[kTrafficMonthBytes] = 0;
  }
  numbers_[kTrafficMonthBytes] = addSaturating(numbers_[kTrafficMonthBytes], bytes);
  numbers_[kTrafficTotal] = addSaturating(numbers_[kTrafficTotal], bytes);
}

void UsageStats::resetReported() {
  std::lock_guard lock(mutex_);
  for (auto i : kReported) numbers_[i] = 0;
}

void UsageStats::clearTotals() {
  std::lock_guard lock(mutex_);
  for (auto i : kTotals) numbers_[i] = 0;
}

UsageStats::Snapshot UsageStats::snapshot() const {
  std::lock_guard lock(mutex_);
  const auto& n = numbers_;
  // The values are matched to Snapshot's members by position, so this order must follow the
  // declaration. Entries 9 and 10 stay unsigned, which keeps traffic above 2147483647 bytes from
  // turning negative.
  return Snapshot{asSigned(n[0]),  asSigned(n[1]),  asSigned(n[2]),  asSigned(n[3]),
                  asSigned(n[4]),  asSigned(n[5]),  asSigned(n[6]),  asSigned(n[7]),
                  asSigned(n[8]),  n[9],            n[10],           asSigned(n[11]),
                  asSigned(n[12]), asSigned(n[13]), asSigned(n[14]), asSigned(n[15]),
                  bytes::fieldText(deviceName_)};
}

void UsageStats::setPageUpdateDay(std::int32_t day) {
  std::lock_guard lock(mutex_);
  numbers_[kPageUpdateDay] = static_cast<std::uint32_t>(day);
}

void UsageStats::setTrafficMonth(std::int32_t month) {
  std::lock_guard lock(mutex_);
  numbers_[kTrafficMonth] = static_cast<std::uint32_t>(month);
}

void UsageStats::setDeviceName(std::u16string_view name) {
  std::lock_guard lock(mutex_);
  bytes::setFieldText(deviceName_, name);
}

void UsageStats::setStartDate(StatDate date) {
  std::lock_guard lock(mutex_);
  start_ = date;
}

StatDate UsageStats::startDate() const {
  std::lock_guard lock(mutex_);
  return start_;
}

void UsageStats::clear() {
  std::lock_guard lock(mutex_);
  numbers_.fill(0);
  deviceName_.fill(0);
}

UsageStats::Image UsageStats::encode() const {
  std::lock_guard lock(mutex_);
  Image out{};
  for (std::size_t i = 0; i < kNumbers; ++i) bytes::putI32(out.data() + 4 * i, asSigned(numbers_[i]));
  // The name starts at byte 64 and its 256 units take 512 bytes, filling the record to exactly
  // 576.
  bytes::putText(out.data() + kDeviceNameOffset, deviceName_);
  return out;
}

void UsageStats::decode(const std::uint8_t* data, std::size_t size) {
  // encode() locks the mutex itself, so it has to finish before the lock below is taken. Starting
  // from the current image lets short input keep the rest: 40 bytes replace numbers 0 to 9 only.
  Image image = encode();
  std::copy(data, data + std::min(size, kSize), image.begin());
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < kNumbers; ++i)
    numbers_[i] = static_cast<std::uint32_t>(bytes::getI32(image.data() + 4 * i));
  bytes::getText(image.data() + kDeviceNameOffset, deviceName_);
}

UsageStats& programStats() {
  // A local static is constructed once, on the first call, even when two threads arrive together.
  static UsageStats stats;
  return stats;
}

StatDate currentUtcDate() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  // tm_mon counts from 0 and tm_mday from 1, so only the month needs the added 1.
  return StatDate{tm.tm_mon + 1, tm.tm_mday};
}

bool loadStats(std::u16string_view programDirectory, UsageStats& stats, StatDate today) {
  stats.clear();
  stats.setStartDate(today);
  // The image comes from the cleared record, so whatever a short file does not cover stays zero.
  UsageStats::Image image = stats.encode();
  bool opened = readRecordFile(programFilePath(programDirectory, u"stat"), image.data(), image.size());
  if (opened) {
    stats.decode(image.data(), image.size());
    UsageStats::Snapshot s = stats.snapshot();
    // Only -1 counts as unset here. A month of 0, as after clear(), stays and differs from any
    // real start month, so the first addTraffic() starts the month.
    if (s.trafficMonth == -1) stats.setTrafficMonth(today.month);
    if (s.pageUpdateDay == -1) stats.setPageUpdateDay(today.day);
  }
  // Runs whether or not the file opened, so a first run gets a name too; if the registry has none,
  // the name stays empty.
  if (stats.snapshot().deviceName.empty()) stats.setDeviceName(registryDeviceName());
  return opened;
}

bool saveStats(std::u16string_view programDirectory, const UsageStats& stats) {
  // The mutex is held only while the image is copied, so other threads can go on counting during
  // the file write.
  UsageStats::Image image = stats.encode();
  return writeRecordFile(programFilePath(programDirectory, u"stat"), image.data(), image.size());
}

}  // namespace lexora
