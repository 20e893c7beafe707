// The process entry of every program of ours. It takes the launcher's exit
// pipe, boots the emulated handset (device folder, profile, registry), hands
// over to the program's own entry and ends with the program's 32-bit exit
// code through the pipe, the low 8 bits as the Linux status.
#include <cstdint>

#include "platform/device.h"
#include "platform/display.h"
#include "platform/process.h"
#include "platform/program.h"

namespace {

// Starts what the program needs of the handset before its entry runs.
void startHandset() {
  platform::process::takeExitPipe();
  // A device folder that cannot be made leaves the default profile in use;
  // boot() has said why on stderr.
  platform::device::boot(kProgramManifest.highResolutionAware);

  // A program that shows windows gets the screen (headless or a real
  // window), SIGTERM and SIGINT as closing its main window, and the
  // automation socket when LEXORA_AUTOMATION names one.
  if (kProgramManifest.needsDisplay) platform::display::boot();
}

// Undoes startHandset() once the program's entry has returned.
void stopHandset() {
  if (kProgramManifest.needsDisplay) platform::display::shutdown();
}

}  // namespace

int main() {
  startHandset();
  static int instance = 0;
  const int code = programEntry(&instance);
  stopHandset();
  return platform::process::reportExit(static_cast<std::uint32_t>(code));
}
