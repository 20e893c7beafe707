// What shell.cpp and shell_programs.cpp share.
#pragma once

namespace platform::shell {

// Forgets the launches and the browser choice.
void resetPrograms();

}  // namespace platform::shell
