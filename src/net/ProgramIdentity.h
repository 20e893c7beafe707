// The values every request carries about the program and the handset, as
// they stand now: vendor code and program version from the settings, and
// the handset's IMEI.
#pragma once

#include "files/ConfigRecord.h"
#include "net/RequestTemplates.h"

namespace lexora {

RequestIdentity programIdentity(const ConfigRecord& config = programConfig());

}  // namespace lexora
