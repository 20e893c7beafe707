/*
 * Simulates connections with a mutex-guarded set of handles and the device profile. Establishing
 * one records the destination, then hands out a handle that stays in the held set until it is
 * released. Whether a handle counts as connected is read from the profile on each call, not stored
 * with it.
 */
#include "platform/connmgr.h"

#include <mutex>
#include <set>

namespace platform::connmgr {

const Guid kWapNetwork{0x7022E968, 0x5A97, 0x4051, {0xBC, 0x1C, 0xC5, 0x78, 0xE2, 0xFB, 0xA5, 0xD9}};

namespace {

// Connections held and the destinations asked for. Both stay small: a
// program holds one connection at a time, and the history is cut at
// kHistoryLimit entries.
struct State {
  std::mutex mutex;
  bool ready = true;
  Handle next = 1;
  std::set<Handle> held;
  std::vector<Guid> history;
};
constexpr std::size_t kHistoryLimit = 256;

State& state() {
  static State s;
  return s;
}

bool profileHasConnection() { return device::profile().connection != device::ConnectionKind::None; }

}  // namespace

bool waitApiReady(std::chrono::milliseconds) {
  std::lock_guard lock(state().mutex);
  return state().ready;
}

int establishConnectionSync(const ConnectionInfo& info, Handle* handle, std::chrono::milliseconds,
                            std::uint32_t* status) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Recorded before the connection test, so refused requests are in the history too; at 256
  // entries later ones are left out and the first kept.
  if (s.history.size() < kHistoryLimit) s.history.push_back(info.destination);
  if (handle) *handle = 0;
  if (!handle || !profileHasConnection()) {
    if (status) *status = kStatusUnknown;
    return -1;
  }
  *handle = s.next++;
  s.held.insert(*handle);
  if (status) *status = kStatusConnected;
  return 0;
}

int connectionStatus(Handle handle, std::uint32_t* status) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.held.count(handle)) return -1;
  // A held handle follows the profile: if that changes to no connection, the handle reports
  // disconnected but stays held until released.
  if (status) *status = profileHasConnection() ? kStatusConnected : kStatusDisconnected;
  return 0;
}

void releaseConnection(Handle handle, int) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.held.erase(handle);
}

// Takes no lock, as it reads the profile and none of the state kept here.
std::vector<device::ConnectionRecord> queryDetailedStatus() { return device::connectionRecords(device::profile()); }

void setReady(bool ready) {
  std::lock_guard lock(state().mutex);
  state().ready = ready;
}

std::vector<Guid> establishHistory() {
  std::lock_guard lock(state().mutex);
  return state().history;
}

void clearHistory() {
  std::lock_guard lock(state().mutex);
  state().history.clear();
}

int heldConnections() {
  std::lock_guard lock(state().mutex);
  return static_cast<int>(state().held.size());
}

}  // namespace platform::connmgr
