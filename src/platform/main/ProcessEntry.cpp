// The process entry of every program of ours. It takes the launcher's exit
// pipe, boots the emulated handset (device folder, profile, registry), hands
// over to the program's own entry and ends with the program's 32-bit exit
// code through the pipe, the low 8 bits as the Linux status.
#include <cstdint>

#include "platform/device.h"
#include "platform/process.h"
#include "platform/program.h"

namespace {

// Starts what the program needs of the handset before its entry runs.
void startHandset() {
  platform::process::takeExitPipe();
  // A device folder that cannot be made leaves the default profile in use;
  // boot() has said why on stderr.
  platform::device::boot(kProgramManifest.highResolutionAware);

  if (kProgramManifest.needsDisplay) {
    // Display start-up goes here: the headless or SDL2 display for the
    // profile's screen, with the task bar and soft-key bar.
  }
  // Automation start-up goes here: the command socket when
  // LEXORA_AUTOMATION is set. SIGTERM and SIGINT handling (closing the
  // main window) belongs with the display start-up.
}

// Undoes startHandset() once the program's entry has returned.
void stopHandset() {
  // Automation shut-down goes here, then the display's.
}

}  // namespace

int main() {
  startHandset();
  static int instance = 0;
  const int code = programEntry(&instance);
  stopHandset();
  return platform::process::reportExit(static_cast<std::uint32_t>(code));
}
