// Tells the installer the screen width in physical pixels, as its exit code.
#include "platform/device.h"
#include "platform/program.h"

// Marked high-resolution aware, so the width is in physical pixels.
const platform::ProgramManifest kProgramManifest{.highResolutionAware = true, .needsDisplay = false};

int programEntry(platform::Instance) { return platform::device::screenWidth(); }
