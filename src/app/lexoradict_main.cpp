// The program's entry: start-up, message loop, shutdown.
#include "app/Startup.h"
#include "platform/program.h"

const platform::ProgramManifest kProgramManifest{.highResolutionAware = true, .needsDisplay = true};

int programEntry(platform::Instance instance) { return lexora::runProgram(instance); }
