#include "net/ConnectionSetup.h"

#include "platform/registry.h"
#include "platform/socket.h"
#include "platform/text.h"

namespace lexora {
namespace {

using platform::device::Endpoint;
using platform::device::Guid;

constexpr std::size_t kRegistryTextUnits = 130;  // 260 bytes of UTF-16
constexpr std::u16string_view kGatewayPrefix = u"10.";

// A registry string value, cut as the 260-byte read cuts it.
std::u16string readText(const platform::registry::Key& key, std::u16string_view name, bool& present) {
  const auto value = key.query(name);
  present = value && value->type == platform::registry::Value::Type::String;
  if (!present) return {};
  return value->text.substr(0, kRegistryTextUnits);
}

}  // namespace

ConnectionSetup::ConnectionSetup(Notify notify) : notify_(std::move(notify)) { nameSlotsAfterServers(); }

bool ConnectionSetup::waitConnectionManagerReady(std::chrono::milliseconds wait) {
  return platform::connmgr::waitApiReady(wait);
}

bool ConnectionSetup::isConnected() const {
  if (connection_ == 0) return false;
  std::uint32_t status = 0;
  return platform::connmgr::connectionStatus(connection_, &status) == 0 &&
         status == platform::connmgr::kStatusConnected;
}

// Any connection held is released first; the new one is asked for with the
// handset's request record (destination given, HTTP and WAP proxies allowed,
// user-interactive priority) and a 10-second wait.
bool ConnectionSetup::openConnection(int destination) {
  releaseConnection();
  platform::connmgr::ConnectionInfo info;
  info.params = 1;
  info.flags = 3;
  info.priority = 0x8000;
  info.destination = destination >= 0 ? platform::device::kInternetNetwork : platform::connmgr::kWapNetwork;
  std::uint32_t status = 0;
  if (platform::connmgr::establishConnectionSync(info, &connection_, kEstablishTimeout, &status) < 0) {
    connection_ = 0;
    return false;
  }
  return true;
}

void ConnectionSetup::releaseConnection() {
  if (connection_ == 0) return;
  platform::connmgr::releaseConnection(connection_, 0);
  connection_ = 0;
}

// Internet first; when it cannot be had, or its server names do not
// resolve, the operator's WAP network.
bool ConnectionSetup::establishConnection(platform::Hwnd statusWindow) {
  const auto report = [&](int code) {
    if (statusWindow != platform::kNoWindow && notify_) notify_(statusWindow, UM_NET_STATUS, code, 0);
  };
  report(NET_INIT);
  if (openConnection(0) && setupServerAddresses()) return true;
  if (openConnection(-1)) return setupServerAddresses();
  report(NET_ERROR);
  return false;
}

// Walks the connected records in order: Wi-Fi and the desktop cradle are
// recognised, other network cards skipped, and the first record of any other
// type is taken as the cellular connection with its proxy.
int ConnectionSetup::detectConnection(std::u16string& proxy) const {
  proxy.clear();
  for (const auto& record : platform::connmgr::queryDetailedStatus()) {
    if (record.status != platform::connmgr::kStatusConnected) continue;
    if (record.type == 2) {
      if (record.subtype == 2) return kConnectionWifi;
      continue;
    }
    if (record.type == 7) return kConnectionDesktop;
    proxy = findProxy(record.network);
    return kConnectionOther;
  }
  return kConnectionOther;
}

std::u16string ConnectionSetup::findProxy(const Guid& network) {
  using platform::registry::Key;
  using platform::registry::Root;
  const std::u16string target = platform::text::toUtf16(platform::device::formatGuid(platform::device::kInternetNetwork));
  const std::u16string source = platform::text::toUtf16(platform::device::formatGuid(network));
  const std::u16string providers(platform::device::kProxyProvidersKey);
  const auto root = Key::open(Root::LocalMachine, providers);
  if (!root) return {};
  for (std::size_t i = 0;; ++i) {
    const auto name = root->subKeyName(i);
    if (!name) return {};
    const auto sub = Key::open(Root::LocalMachine, providers + u"\\" + *name);
    if (!sub) continue;
    bool present = false;
    if (readText(*sub, u"SrcId", present) != source || !present) continue;
    if (readText(*sub, u"DestId", present) != target || !present) continue;
    std::u16string proxy = readText(*sub, u"Proxy", present);
    if (present) return proxy;
  }
}

// Addresses are cleared first, so a slot whose name did not resolve is never
// connected to a stale or empty address.
bool ConnectionSetup::setupServerAddresses() {
  addresses_.fill({});
  std::u16string proxy;
  const int kind = detectConnection(proxy);
  if (kind != kConnectionOther || proxy.compare(0, kGatewayPrefix.size(), kGatewayPrefix) != 0) {
    nameSlotsAfterServers();
  } else if (const std::size_t colon = proxy.find(u':'); colon != std::u16string::npos) {
    const std::string gateway = platform::text::toUtf8(proxy.substr(0, colon));
    for (ServerSlot slot = 0; slot < kSlotCount; ++slot) setSlotHost(slot, gateway);
  }
  for (ServerSlot slot : {SLOT_DICTIONARY, SLOT_TRANSLATION, SLOT_PORTAL, SLOT_ACCOUNT, SLOT_WORDBOOK}) {
    if (!resolveHost(hostNames_[static_cast<std::size_t>(slot)], addresses_[static_cast<std::size_t>(slot)])) {
      return false;
    }
  }
  return true;
}

bool ConnectionSetup::resolveHost(std::string_view name, Endpoint& address) {
  std::uint32_t ip = 0;
  if (!platform::device::parseAddress(name, ip) && !platform::socket::resolveName(name, ip)) return false;
  address = {ip, static_cast<std::uint16_t>(kServerPort)};
  return true;
}

void ConnectionSetup::setSlotHost(ServerSlot slot, std::string_view name) {
  if (slot < 0 || slot >= kSlotCount) return;
  hostNames_[static_cast<std::size_t>(slot)] = std::string(name.substr(0, kHostNameBytes));
}

void ConnectionSetup::nameSlotsAfterServers() {
  for (ServerSlot slot = 0; slot < kSlotCount; ++slot) setSlotHost(slot, platform::text::toUtf8(slotHost(slot)));
}

}  // namespace lexora
