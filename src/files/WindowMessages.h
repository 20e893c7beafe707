// Every private window message of the program, in one place so that no two
// can share a number. The numbers are fixed: the pages, the frame, the
// network worker and the automation tests all rely on them. What a
// message's wParam and lParam carry is said here; the values that travel in
// them (status codes, focus directions, progress codes) stay with the code
// that reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexora {

// Pronunciation: in "audio.mp3"; wParam 0 a new download, 1 a sound already
// on hand. Speech handler (posted) or dictionary page (sent) → dictionary page.
inline constexpr std::uint32_t UM_AUDIO_READY = 1324;
// The version check answered; wParam 1 no newer version, 0 newer.
// Update-check handler → frame.
inline constexpr std::uint32_t UM_UPDATE_REPLY = 1325;

// The HTML view. UM_PAGE_READY goes to the view's container carrying a
// rendered page (a UTF-8 std::string, platform/message_payload.h), lParam
// whether it is the page on show grown (PAGE_GROWN, ui/HtmlView.h); the
// others go to the view's owner page.
inline constexpr std::uint32_t UM_PAGE_READY = 1329;
inline constexpr std::uint32_t UM_VIEW_FOCUSED = 1331;    // posted
inline constexpr std::uint32_t UM_LINK_COMMAND = 1332;    // sent: wParam code, lParam const char16_t* or 0
inline constexpr std::uint32_t UM_PAGE_SHOWN = 1333;      // sent
inline constexpr std::uint32_t UM_PAGE_NOT_FOUND = 1334;  // sent

// The search box → dictionary page: the query settled (EDITED), or search it
// online (ONLINE; wParam 0 from the box, 1 from the frame).
inline constexpr std::uint32_t UM_QUERY_EDITED = 1335;
inline constexpr std::uint32_t UM_QUERY_ONLINE = 1336;

// The network worker: its status code (NET_*) in wParam → frame; the first
// successful connection of the run → dictionary page.
inline constexpr std::uint32_t UM_NET_STATUS = 1337;
inline constexpr std::uint32_t UM_FIRST_CONNECT = 1338;

// Frame → main window (sent): wParam 1 a newer version exists, its download
// address (UTF-8, zero-terminated) in lParam; wParam 0 none.
inline constexpr std::uint32_t UM_UPDATE_RESULT = 1340;
// Dictionary page → frame: playback was refused.
inline constexpr std::uint32_t UM_PRONOUNCE_FAILED = 1344;

// The wordbook's pages and the frame.
inline constexpr std::uint32_t UM_WORDBOOK_CHANGED = 1435;    // dictionary page → frame
inline constexpr std::uint32_t UM_SHOW_LOGIN = 1438;          // wordbook page → frame
inline constexpr std::uint32_t UM_OPEN_IN_DICTIONARY = 1440;  // detail view → frame (sent)
inline constexpr std::uint32_t UM_SHOW_WORD_DETAIL = 1442;    // wordbook page → frame

// The message popup repaints its text (to itself) and is placed anew (frame
// → popup).
inline constexpr std::uint32_t UM_POPUP_REPAINT = 1448;
inline constexpr std::uint32_t UM_POPUP_RELAYOUT = 1449;
// Any page → frame: a status text in wParam, its kind (STATUS_*) in lParam.
inline constexpr std::uint32_t UM_SHOW_STATUS = 1450;
inline constexpr std::uint32_t UM_LOGIN_REQUESTED = 1451;  // login page → frame
// Overlays and the main window: give the focus back to the current page.
inline constexpr std::uint32_t UM_RESTORE_FOCUS = 1452;
inline constexpr std::uint32_t UM_WB_CLEAR_CONFIRMED = 1454;  // question popup → wordbook page
inline constexpr std::uint32_t UM_OPEN_DOWNLOAD = 1455;       // question popup → frame
inline constexpr std::uint32_t UM_LIST_SCROLLED = 1457;       // scroll indicator → word list

// Search reply handler → dictionary page: a request failed (no connection,
// no answer, an answer cut short); wParam is the kind it was asked as.
inline constexpr std::uint32_t UM_SEARCH_FAILED = 1460;
// A control asks its page to move the keyboard focus; wParam says where
// (FOCUS_*).
inline constexpr std::uint32_t UM_MOVE_FOCUS = 1461;
// Escape on the wait bar: the user gives up on the request it shows.
inline constexpr std::uint32_t UM_CANCEL_REQUEST = 1462;
// Something was handed to another program; wParam HANDED_TO_*.
inline constexpr std::uint32_t UM_HANDED_OVER = 1463;

// Wordbook store → frame: login and synchronisation results and progress,
// in this numeric order (wParam of UM_WB_PROGRESS: WB_PROGRESS_*).
inline constexpr std::uint32_t UM_WB_NETWORK_FAILED = 2124;
inline constexpr std::uint32_t UM_WB_USER_UNKNOWN = 2125;
inline constexpr std::uint32_t UM_WB_PASSWORD_WRONG = 2126;
inline constexpr std::uint32_t UM_WB_LOGGED_IN = 2127;
inline constexpr std::uint32_t UM_WB_SYNC_DONE = 2128;
inline constexpr std::uint32_t UM_WB_SYNC_FAILED = 2129;
inline constexpr std::uint32_t UM_WB_SYNC_AGAIN = 2130;
inline constexpr std::uint32_t UM_WB_PROGRESS = 2131;

namespace window_messages {

// Every number above; a new message is added here too.
inline constexpr std::uint32_t kAll[] = {
    UM_AUDIO_READY,       UM_UPDATE_REPLY,       UM_PAGE_READY,        UM_VIEW_FOCUSED,     UM_LINK_COMMAND,
    UM_PAGE_SHOWN,        UM_PAGE_NOT_FOUND,     UM_QUERY_EDITED,      UM_QUERY_ONLINE,     UM_NET_STATUS,
    UM_FIRST_CONNECT,     UM_UPDATE_RESULT,      UM_PRONOUNCE_FAILED,  UM_WORDBOOK_CHANGED, UM_SHOW_LOGIN,
    UM_OPEN_IN_DICTIONARY, UM_SHOW_WORD_DETAIL,  UM_POPUP_REPAINT,     UM_POPUP_RELAYOUT,   UM_SHOW_STATUS,
    UM_LOGIN_REQUESTED,   UM_RESTORE_FOCUS,      UM_WB_CLEAR_CONFIRMED, UM_OPEN_DOWNLOAD,   UM_LIST_SCROLLED,
    UM_SEARCH_FAILED,     UM_MOVE_FOCUS,         UM_CANCEL_REQUEST,    UM_HANDED_OVER,      UM_WB_NETWORK_FAILED,
    UM_WB_USER_UNKNOWN,   UM_WB_PASSWORD_WRONG,  UM_WB_LOGGED_IN,      UM_WB_SYNC_DONE,     UM_WB_SYNC_FAILED,
    UM_WB_SYNC_AGAIN,     UM_WB_PROGRESS,
};

// The platform keeps the numbers up to 0x400 + 119 for its own windows'
// messages (the HTML viewer's are the highest); the program's start above.
inline constexpr std::uint32_t kFirstFree = 0x400 + 120;

// True when every number is the program's own and no two are equal.
constexpr bool distinctAndFree() {
  constexpr std::size_t n = sizeof kAll / sizeof kAll[0];
  for (std::size_t i = 0; i < n; ++i) {
    if (kAll[i] < kFirstFree) return false;
    for (std::size_t j = i + 1; j < n; ++j)
      if (kAll[i] == kAll[j]) return false;
  }
  return true;
}

static_assert(distinctAndFree(), "two window messages share a number, or one is in the platform's range");

}  // namespace window_messages
}  // namespace lexora
