// The program's start-up, message loop and shutdown.
//
// runProgram does every step in order: one running copy only, the main
// window, the screen measurements and layout table, the program folder, the
// settings and statistics files, the handset identity, the shared menus and
// popup pictures, the frame with its pages, the offline dictionary and the
// query history; then the message loop; then the settings and statistics are
// saved. Steps that belong to other parts of the program call into them.
// Beside the steps: once the settings are read, what cut-short saves of the
// program's files left in its folder is cleared away, and the settings are
// written straight back; when that fails (a full or read-only storage) an
// error popup says so over the frame, as the saves at the end will fail too.
#pragma once

#include <string>

#include "platform/program.h"

namespace lexora {

class DictionaryFile;

struct StartupOptions {
  // The program folder; empty means the folder of the running binary.
  std::u16string programDirectory;
  // The device folder, where the running copy's lock lives; empty means the
  // handset's own.
  std::string deviceFolder;
};

// Everything before the message loop, in the order above. Returns true when
// the program is up and its loop should run; false when it must end at once
// with `exitCode` (another copy runs, or the main window could not be made).
bool startProgram(platform::Instance instance, const StartupOptions& options, int& exitCode);

// The message loop with the accelerator table. Returns the quit code.
int runMainLoop();

// After the loop: saves the settings and the statistics, then releases the
// frame and the running-copy lock.
void finishProgram();

// All of it.
int runProgram(platform::Instance instance, const StartupOptions& options = {});

// The offline dictionary opened at start-up (closed when it is missing).
DictionaryFile& offlineDictionary();

}  // namespace lexora
