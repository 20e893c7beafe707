// Window messages between the wordbook page, its list, the word detail view,
// the login page and the main frame. Numbers are fixed: the frame and the
// dictionary page rely on them.
#pragma once

#include <cstdint>

namespace lexora {

inline constexpr std::uint32_t UM_WORDBOOK_CHANGED = 1435;    // dictionary page -> frame
inline constexpr std::uint32_t UM_SHOW_LOGIN = 1438;          // wordbook page -> frame
inline constexpr std::uint32_t UM_OPEN_IN_DICTIONARY = 1440;  // detail view -> frame (sent)
inline constexpr std::uint32_t UM_SHOW_WORD_DETAIL = 1442;    // wordbook page -> frame
inline constexpr std::uint32_t UM_LOGIN_REQUESTED = 1451;     // login page -> frame
inline constexpr std::uint32_t UM_LIST_SCROLLED = 1457;       // scroll indicator -> list

// Control identifiers.
inline constexpr int IDC_WORD_LIST = 6020;
inline constexpr int IDC_WORD_DETAIL_HTML = 6030;
inline constexpr int IDC_LOGIN_NAME = 9000;
inline constexpr int IDC_LOGIN_PASSWORD = 9001;

// Menus and commands are in resources/Resources.h.

}  // namespace lexora
