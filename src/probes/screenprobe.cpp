#include "platform/program.h"

const platform::ProgramManifest kProgramManifest{.highResolutionAware = true, .needsDisplay = false};

int programEntry(platform::Instance) { return 0; }
