// The fixed identifiers of the frame's windows. The window messages of the
// main window and the frame (UM_UPDATE_RESULT and the others) are in
// files/WindowMessages.h.
#pragma once

#include "files/WindowMessages.h"

namespace lexora {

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
