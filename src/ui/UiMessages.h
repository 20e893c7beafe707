// What the toolkit's private window messages carry: the focus directions of
// UM_MOVE_FOCUS, the hand-over kinds of UM_HANDED_OVER and the status kinds
// of UM_SHOW_STATUS. The message numbers themselves are in
// files/WindowMessages.h.
#pragma once

#include "files/WindowMessages.h"

namespace lexora {

// wParam of UM_MOVE_FOCUS (Tab, Shift+Tab, the arrows at a control's edge).
inline constexpr unsigned FOCUS_NEXT = 1;
inline constexpr unsigned FOCUS_PREVIOUS = 2;
inline constexpr unsigned FOCUS_LIST = 3;
inline constexpr unsigned FOCUS_SEARCH_BOX = 4;

// wParam of UM_HANDED_OVER: the page that saw it says so in its notice strip.
inline constexpr unsigned HANDED_TO_BROWSER = 1;
inline constexpr unsigned HANDED_TO_MESSAGES = 2;

// Where Tab and Shift+Tab send the focus.
inline unsigned tabDirection(bool shiftHeld) { return shiftHeld ? FOCUS_PREVIOUS : FOCUS_NEXT; }

// lParam of UM_SHOW_STATUS.
inline constexpr int STATUS_PROGRESS = 8;
inline constexpr int STATUS_ERROR = 10;
inline constexpr int STATUS_SUCCESS = 12;
inline constexpr int STATUS_HIDE = 15;
inline constexpr int STATUS_SYNC_PROGRESS = 43;

}  // namespace lexora
