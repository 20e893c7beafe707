// The program's entry: start-up, message loop, shutdown.
#include "platform/program.h"

const platform::ProgramManifest kProgramManifest{.highResolutionAware = true, .needsDisplay = true};

int programEntry(platform::Instance) { return 0; }
