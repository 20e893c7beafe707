#include "setup/ProbeRun.h"

#include "platform/fs.h"
#include "platform/process.h"
#include "setup/DeviceFiles.h"

namespace lexora {

// The probe goes through the platform's launcher, which hands it the exit
// pipe, so its full 32-bit answer arrives even where the Linux status would
// keep only 8 bits. A probe still running after the wait is ended; the
// installation goes on with the fallback. A negative wait counts as none:
// the platform would read it as "without limit". Only a regular file reached
// through no link is run: a link in the probe's place could start any
// program at all.
std::uint32_t runProbe(std::u16string_view probe, int waitMs, std::uint32_t fallback) {
  const std::string path = platform::fs::nativePath(probe);
  std::uint32_t answer = fallback;
  platform::process::Process child;
  if (deviceEntry(path) == platform::fs::Entry::File && platform::process::start(path, "", child)) {
    std::uint32_t code = 0;
    if (platform::process::wait(child, waitMs < 0 ? 0 : waitMs, code) == platform::process::WaitResult::Exited)
      answer = code;
    else
      platform::process::terminate(child);
  }
  removeDeviceFile(path);
  return answer;
}

}  // namespace lexora
