// Runs one of the two probe programs the package brings and reads the
// number it ends with.
#pragma once

#include <cstdint>
#include <string_view>

namespace lexora {

// How long a probe may take before its answer is given up.
inline constexpr int kProbeWaitMs = 10000;

// Starts the program file `probe` without a command line, waits at most
// `waitMs` for it and returns its 32-bit exit code; `fallback` when it cannot
// be started or does not end in time. The probe file (a link in its place:
// the link) is deleted afterwards in every case; only a regular file inside
// the device folder, reached through no link, is started.
std::uint32_t runProbe(std::u16string_view probe, int waitMs, std::uint32_t fallback);

}  // namespace lexora
