// The statistics dialog (dialog 133, "统计"): the traffic of this month and
// in total, and the totals of local lookups, network queries and
// translations, with a button that clears them after asking. Full-screen,
// with a "完成" key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files/UsageStats.h"
#include "platform/window.h"

namespace lexora {

// A byte count as the dialog shows it: two decimals and B, KB, MB or GB
// ("1023.00B", "1.00KB", "1.00MB").
std::u16string trafficAmount(std::uint32_t bytes);

// The five lines of controls 1000 to 1004.
std::array<std::u16string, 5> statisticsLines(const UsageStats::Snapshot& stats);

// Runs the dialog over `owner` on the program's statistics; returns how it
// ended: IDOK (1) or 32794 for "完成", 16 for the close message.
int runStatisticsDialog(platform::Hwnd owner);

}  // namespace lexora
