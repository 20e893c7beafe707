// The handset's Connection Manager, driven by the device profile.
//
// [network] connection decides the one connected record of the detailed
// status list (wifi: type 2 subtype 2; desktop: type 7; cellular: type 1 on
// device::kCellularNetwork; none: no record). Establishing a connection to any
// destination succeeds while the profile has a connection and fails with
// "none". The operator's proxy configuration lives in the registry under
// device::kProxyProvidersKey (planted at boot, see device.h).
//
// All functions may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/device.h"

namespace platform::connmgr {

using Handle = std::uint32_t;  // 0: none
using device::Guid;

inline constexpr std::uint32_t kStatusConnected = device::kConnectionStatusConnected;
inline constexpr std::uint32_t kStatusDisconnected = 0x20;
inline constexpr std::uint32_t kStatusUnknown = 0x00;

// The WAP network destination {7022E968-5A97-4051-BC1C-C578E2FBA5D9}.
extern const Guid kWapNetwork;

// The connection request record, in the handset's field order.
struct ConnectionInfo {
  std::uint32_t size = 64;
  std::uint32_t params = 0;     // 1: destination given
  std::uint32_t flags = 0;      // 1 HTTP proxy allowed, 2 WAP proxy allowed
  std::uint32_t priority = 0;   // 0x8000: user-interactive
  std::uint32_t exclusive = 0;
  std::uint32_t disabled = 0;
  Guid destination;
  std::uintptr_t window = 0;
  std::uint32_t message = 0;
  std::uintptr_t lParam = 0;
};

// True when the Connection Manager is ready within `wait` (it always is,
// unless a test says otherwise with setReady).
bool waitApiReady(std::chrono::milliseconds wait);

// Establishes a connection to `info.destination` and waits for it. Returns
// 0 with a new handle and the connected status, or -1 (handle 0).
int establishConnectionSync(const ConnectionInfo& info, Handle* handle, std::chrono::milliseconds timeout,
                            std::uint32_t* status);

// The status of a held connection. Returns 0 and the status, or -1 for a
// handle that names no connection.
int connectionStatus(Handle handle, std::uint32_t* status);

// Releases a held connection; an unknown handle is ignored.
void releaseConnection(Handle handle, int cacheTimeSeconds);

// The detailed status list: every connection record the handset has.
std::vector<device::ConnectionRecord> queryDetailedStatus();

// Tests: readiness, the destinations asked for since the last clearHistory,
// and the number of connections still held.
void setReady(bool ready);
std::vector<Guid> establishHistory();
void clearHistory();
int heldConnections();

}  // namespace platform::connmgr
