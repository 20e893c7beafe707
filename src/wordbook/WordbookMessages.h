// The progress codes carried in UM_WB_PROGRESS. The messages the wordbook
// store posts to the main frame (UM_WB_*) are in files/WindowMessages.h.
#pragma once

#include "files/WindowMessages.h"

namespace lexora {

// wParam of UM_WB_PROGRESS.
inline constexpr int WB_PROGRESS_QUEUED = 1;     // "正在同步单词本"
inline constexpr int WB_PROGRESS_APPLYING = 2;   // "正在进行本地处理"
inline constexpr int WB_PROGRESS_BUILDING = 3;   // "正在准备本地数据"
inline constexpr int WB_PROGRESS_COPYING = 4;    // "正在复制数据到新用户"

}  // namespace lexora
