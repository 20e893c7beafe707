// The emulated handset: its folder, its profile (device.ini) and the hosts
// table that sends the handset's network names to loopback servers.
//
// The device folder is $LEXORA_DEVICE, or $XDG_DATA_HOME/lexora-handset
// (~/.local/share/lexora-handset without XDG_DATA_HOME). boot() reads
// device.ini there, attaches the registry to registry.ini and plants the
// cellular proxy configuration; the process entry calls it once before the
// program runs.
//
// device.ini (every key optional, defaults in brackets):
//   [screen]    width=[480] height=[640] dpi=[192] legacy_dpi=[= dpi]
//   [platform]  type=[PocketPC] os_major=[5] os_minor=[2]
//   [identity]  imei=[] name=[]
//   [network]   connection=[wifi]   wifi | desktop | cellular | none
//               proxy=[]            e.g. 10.1.2.3:80
//   [hosts]     NAME-OR-ADDRESS[:PORT]=LOOPBACK-ADDRESS[:PORT]
// Whole-line comments start with ; or #. A bad value is reported on stderr
// with its section and key, and the default stays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::device {

enum class ConnectionKind { Wifi, Desktop, Cellular, None };

// An IPv4 address (host byte order) and port.
struct Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

// One [hosts] line. `name` is the key without its port, lower-cased; when it
// is a dotted IPv4 address `literal` holds it, otherwise `address` is the
// name's stand-in in 127.77.0.0/16.
struct HostEntry {
  std::string name;
  bool isLiteral = false;
  std::uint32_t address = 0;  // literal address or stand-in
  std::uint16_t port = 80;    // the port the key matches
  Endpoint target;            // where connections go (always loopback)
};

struct Profile {
  int screenWidth = 480;
  int screenHeight = 640;
  int dpi = 192;
  int legacyDpi = 192;
  std::string platformType = "PocketPC";
  int osMajor = 5;
  int osMinor = 2;
  std::string imei;
  std::string name;
  ConnectionKind connection = ConnectionKind::Wifi;
  std::string proxy;
  std::vector<HostEntry> hosts;
};

// A network identifier of the Connection Manager.
struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
  friend bool operator==(const Guid&, const Guid&) = default;
};

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in upper case.
std::string formatGuid(const Guid& guid);

// The internet destination {436EF144-B4FB-4863-A041-8F905A62C572} and the
// identifier of the emulated cellular network.
extern const Guid kInternetNetwork;
extern const Guid kCellularNetwork;

// One record of the Connection Manager's detailed status list.
struct ConnectionRecord {
  std::uint32_t type = 0;     // 1 cellular, 2 network card, 7 desktop pass-through
  std::uint32_t subtype = 0;  // for a network card: 2 Wi-Fi
  Guid network;               // destination network identifier
  std::uint32_t status = 0;   // 0x10 connected
};
inline constexpr std::uint32_t kConnectionStatusConnected = 0x10;

// The records that the profile's connection kind implies: one connected
// record for wifi, desktop and cellular; none for "none".
std::vector<ConnectionRecord> connectionRecords(const Profile& profile);

// Where the registry keeps the Connection Manager's HTTP proxy
// configurations (one sub-key each, with SrcId, DestId and Proxy).
inline constexpr std::u16string_view kProxyProvidersKey =
    u"Comm\\ConnMgr\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}";

// The device folder (without a trailing "/").
std::string deviceFolder();

// Parses device.ini text. Each complaint (naming section and key) is added
// to `complaints`; the value then keeps its default.
Profile parseProfile(std::string_view text, std::vector<std::string>& complaints);

// Boots the handset from `folder` (deviceFolder() when empty): creates the
// folder, reads device.ini (complaints to stderr), attaches the registry to
// registry.ini and writes the cellular proxy entry when the registry lacks
// the providers key. `highResolutionAware` is the running program's mark.
// False when the folder cannot be created; the defaults are used then.
bool boot(bool highResolutionAware, const std::string& folder = {});

// The profile of the booted handset (the defaults before boot()).
const Profile& profile();
// Replaces the profile in use (tests that need no device folder).
void setProfile(const Profile& profile, bool highResolutionAware);

// The screen as the running program sees it. A program without the
// high-resolution mark sees legacy_dpi, and the width and height scaled by
// legacy_dpi / dpi, as the handset's emulation of older screens does.
int screenWidth();
int screenHeight();
int logicalDpi();

// The handset's name look-up.
enum class Lookup {
  Found,      // `address` holds the stand-in (or the literal address)
  Unknown,    // a ".test" name that no [hosts] line names: fails
  UseSystem,  // any other name: the caller asks the system resolver
};
Lookup lookupName(std::string_view name, std::uint32_t& address);

// Where a connection to `to` really goes: the target of the [hosts] line
// whose address (stand-in or literal) and port match, else `to` itself.
Endpoint redirect(Endpoint to);

// The dotted form of an address, and its parse (false for anything that is
// not four decimal parts of 0..255).
std::string formatAddress(std::uint32_t address);
bool parseAddress(std::string_view text, std::uint32_t& address);

}  // namespace platform::device
