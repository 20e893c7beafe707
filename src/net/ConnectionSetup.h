// The worker's bridge to the handset's data connection: establishing it
// (internet first, then the operator's WAP network), finding out what came
// up and which proxy the operator configured, and deciding where each
// server slot connects. Through an operator gateway in 10.x.x.x every slot
// connects to the gateway; the absolute URLs of the requests say where it
// forwards them.
//
// Runs on the worker thread, except waitConnectionManagerReady (inside
// NetworkWorker::start) and the last releaseConnection (inside stop).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/ServerSlot.h"
#include "platform/connmgr.h"
#include "platform/device.h"
#include "platform/window.h"

namespace lexora {

// What detectConnection found.
inline constexpr int kConnectionOther = 0;  // cellular and the rest
inline constexpr int kConnectionWifi = 1;
inline constexpr int kConnectionDesktop = 2;

class ConnectionSetup {
public:
  using Notify = std::function<bool(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam)>;
  static constexpr std::size_t kHostNameBytes = 256;  // longer names are cut
  static constexpr std::chrono::milliseconds kEstablishTimeout{10000};

  explicit ConnectionSetup(Notify notify);
  ConnectionSetup(const ConnectionSetup&) = delete;
  ConnectionSetup& operator=(const ConnectionSetup&) = delete;

  bool waitConnectionManagerReady(std::chrono::milliseconds wait);
  // A connection is held and the Connection Manager says it is connected.
  bool isConnected() const;
  // Establishes a connection: internet for destination >= 0, WAP below 0.
  bool openConnection(int destination);
  void releaseConnection();
  // The whole set-up of a data connection and the slot addresses; reports
  // NET_INIT, and NET_ERROR when no connection can be had, to statusWindow.
  bool establishConnection(platform::Hwnd statusWindow);

  // The kind of the first usable connected record and, for a cellular one,
  // the proxy configured for its network.
  int detectConnection(std::u16string& proxy) const;
  // The Proxy value of the providers sub-key whose SrcId equals the network
  // (upper-case text, exact comparison) and whose DestId is the internet.
  static std::u16string findProxy(const platform::device::Guid& network);
  // Names the slots (their own hosts, or the 10.x gateway) and resolves
  // them in the order 0, 1, 2, 4, 3; false at the first failure.
  bool setupServerAddresses();
  // A dotted-decimal address as it is, any other name looked up; port 80.
  static bool resolveHost(std::string_view name, platform::device::Endpoint& address);

  void setSlotHost(ServerSlot slot, std::string_view name);
  const std::string& slotHostName(ServerSlot slot) const { return hostNames_[static_cast<std::size_t>(slot)]; }
  platform::device::Endpoint slotAddress(ServerSlot slot) const { return addresses_[static_cast<std::size_t>(slot)]; }
  // The slots' own host names (dictionary, translation, portal, dictionary,
  // account).
  void nameSlotsAfterServers();

private:
  Notify notify_;
  platform::connmgr::Handle connection_ = 0;
  std::array<std::string, kSlotCount> hostNames_;
  std::array<platform::device::Endpoint, kSlotCount> addresses_{};
};

}  // namespace lexora
