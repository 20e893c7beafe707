// The private window messages of the main window and the frame that no
// other folder defines, and the fixed identifiers of the frame's windows.
// The messages of the worker (UM_NET_STATUS), the toolkit (UM_SHOW_STATUS,
// UM_RESTORE_FOCUS, UM_OPEN_DOWNLOAD), the update check (UM_UPDATE_REPLY)
// and the wordbook (UM_WB_*, UM_OPEN_IN_DICTIONARY) live with their senders.
#pragma once

#include <cstdint>

namespace lexora {

// Frame → main window (sent): wParam 1 a newer version exists, its download
// address (UTF-8, zero-terminated) in lParam; wParam 0 none.
inline constexpr std::uint32_t UM_UPDATE_RESULT = 1340;

// The frame and the windows it owns.
inline constexpr int kFrameId = 2009;
inline constexpr int kDictionaryTabId = 0;
inline constexpr int kTranslationTabId = 1;
inline constexpr int kWordbookTabId = 2;
inline constexpr int kTitleStripId = 100;
inline constexpr int kDictionaryPageId = 0;
inline constexpr int kTranslationPageId = 1;
inline constexpr int kWordbookPageId = 2;
inline constexpr int kWordDetailViewId = 3;

}  // namespace lexora
