// Window messages that the wordbook store posts to the main frame, in their
// fixed numeric order, and the progress codes carried in UM_WB_PROGRESS.
#pragma once

#include <cstdint>

namespace lexora {

inline constexpr std::uint32_t UM_WB_NETWORK_FAILED = 2124;
inline constexpr std::uint32_t UM_WB_USER_UNKNOWN = 2125;
inline constexpr std::uint32_t UM_WB_PASSWORD_WRONG = 2126;
inline constexpr std::uint32_t UM_WB_LOGGED_IN = 2127;
inline constexpr std::uint32_t UM_WB_SYNC_DONE = 2128;
inline constexpr std::uint32_t UM_WB_SYNC_FAILED = 2129;
inline constexpr std::uint32_t UM_WB_SYNC_AGAIN = 2130;
inline constexpr std::uint32_t UM_WB_PROGRESS = 2131;

// wParam of UM_WB_PROGRESS.
inline constexpr int WB_PROGRESS_QUEUED = 1;     // "正在同步单词本"
inline constexpr int WB_PROGRESS_APPLYING = 2;   // "正在进行本地处理"
inline constexpr int WB_PROGRESS_BUILDING = 3;   // "正在准备本地数据"
inline constexpr int WB_PROGRESS_COPYING = 4;    // "正在复制数据到新用户"

}  // namespace lexora
