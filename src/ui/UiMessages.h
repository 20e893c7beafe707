// The private window messages the toolkit sends and handles, and the status
// kinds of UM_SHOW_STATUS. Numbers are fixed: other folders and the
// automation tests rely on them.
#pragma once

#include <cstdint>

namespace lexora {

inline constexpr std::uint32_t UM_PRONOUNCE_FAILED = 1344;
inline constexpr std::uint32_t UM_QUERY_EDITED = 1335;
inline constexpr std::uint32_t UM_QUERY_ONLINE = 1336;
inline constexpr std::uint32_t UM_POPUP_REPAINT = 1448;
inline constexpr std::uint32_t UM_POPUP_RELAYOUT = 1449;
inline constexpr std::uint32_t UM_SHOW_STATUS = 1450;
inline constexpr std::uint32_t UM_RESTORE_FOCUS = 1452;
inline constexpr std::uint32_t UM_WB_CLEAR_CONFIRMED = 1454;
inline constexpr std::uint32_t UM_OPEN_DOWNLOAD = 1455;
// A control asks its page to move the keyboard focus (Tab, Shift+Tab, the
// arrows at a control's edge); wParam says where.
inline constexpr std::uint32_t UM_MOVE_FOCUS = 1461;
inline constexpr unsigned FOCUS_NEXT = 1;
inline constexpr unsigned FOCUS_PREVIOUS = 2;
inline constexpr unsigned FOCUS_LIST = 3;
inline constexpr unsigned FOCUS_SEARCH_BOX = 4;

// Escape on the wait bar: the user gives up on the request it shows.
inline constexpr std::uint32_t UM_CANCEL_REQUEST = 1462;

// Something was handed to another program; the page that saw it says so
// in its notice strip. wParam: HANDED_TO_BROWSER or HANDED_TO_MESSAGES.
inline constexpr std::uint32_t UM_HANDED_OVER = 1463;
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
