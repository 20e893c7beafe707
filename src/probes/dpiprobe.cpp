// Tells the installer the logical resolution (dots per inch) that a program
// without the high-resolution mark sees, as its exit code.
#include "platform/device.h"
#include "platform/program.h"

// Deliberately not high-resolution aware: the installer wants the DPI that
// older programs are shown.
const platform::ProgramManifest kProgramManifest{.highResolutionAware = false, .needsDisplay = false};

// The horizontal logical resolution of the whole-screen device context.
int programEntry(platform::Instance) { return platform::device::logicalDpi(); }
