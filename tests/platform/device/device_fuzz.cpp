// Fuzz target: any bytes as device.ini. Every value stays in its range, and
// every hosts line that was taken sends its name to loopback only: the name
// resolves to its stand-in (or literal) address, and a connection to that
// address and port is redirected into 127.0.0.0/8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"

namespace dev = platform::device;

namespace {

bool loopback(std::uint32_t address) { return (address >> 24) == 127; }

void checkHosts(const dev::Profile& p) {
  dev::setProfile(p, true);
  for (const dev::HostEntry& h : p.hosts) {
    if (!loopback(h.target.address) || h.target.port == 0) std::abort();
    std::uint32_t address = 0;
    if (dev::lookupName(h.name, address) != dev::Lookup::Found) std::abort();
    if (!h.isLiteral && address != h.address) std::abort();
    const dev::Endpoint to = dev::redirect({h.address, h.port});
    if (!loopback(to.address)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> complaints;
  const dev::Profile p = dev::parseProfile(std::string_view(reinterpret_cast<const char*>(data), size), complaints);
  if (p.screenWidth < 1 || p.screenWidth > 10000 || p.screenHeight < 1 || p.screenHeight > 10000) std::abort();
  if (p.dpi < 1 || p.dpi > 2000 || p.legacyDpi < 1 || p.legacyDpi > 2000) std::abort();
  if (p.platformType.empty() || p.platformType.size() > 255 || p.imei.size() > 255 || p.name.size() > 255 ||
      p.proxy.size() > 255)
    std::abort();
  checkHosts(p);
  if (dev::screenWidth() != p.screenWidth || dev::logicalDpi() != p.dpi) std::abort();
  dev::setProfile(p, false);
  if (dev::screenWidth() < 0 || dev::screenHeight() < 0) std::abort();
  return 0;
}
