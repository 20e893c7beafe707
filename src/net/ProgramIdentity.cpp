/*
 * Gathers the vendor code and version numbers of the given settings, plus the IMEI, into a new
 * RequestIdentity on each call.
 */
#include "net/ProgramIdentity.h"

#include "net/DeviceImei.h"

namespace lexora {

RequestIdentity programIdentity(const ConfigRecord& config) {
  RequestIdentity identity;
  identity.vendor = config.vendorCodeText();
  identity.imei = deviceImei();
  identity.versionMajor = config.versionMajor;
  identity.versionMinor = config.versionMinor;
  identity.versionBuild = config.versionBuild;
  return identity;
}

}  // namespace lexora
