// The contract between the platform's process entry and a program of ours.
//
// Every program defines `programEntry` and `kProgramManifest`; the platform's
// main() boots the emulated handset (device folder, display, automation),
// calls the entry and ends the process with the code it returns, through the
// launcher's exit-code pipe when there is one.
#pragma once

namespace platform {

// What the handset learns from a program's resources before it runs it.
struct ProgramManifest {
  bool highResolutionAware;  // the "CEUX"/"HI_RES_AWARE" mark
  bool needsDisplay;         // false for programs that never show a window
};

// Identifies the running program to the resource and window functions.
using Instance = void*;

}  // namespace platform

// Defined by each program.
extern const platform::ProgramManifest kProgramManifest;
int programEntry(platform::Instance instance);
