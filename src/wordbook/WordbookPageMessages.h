// The control identifiers of the wordbook page, its list, the word detail
// view and the login page. The window messages between them and the main
// frame are in files/WindowMessages.h.
#pragma once

#include "files/WindowMessages.h"

namespace lexora {

// Control identifiers.
inline constexpr int IDC_WORD_LIST = 6020;
inline constexpr int IDC_WORD_DETAIL_HTML = 6030;
inline constexpr int IDC_LOGIN_NAME = 9000;
inline constexpr int IDC_LOGIN_PASSWORD = 9001;

// Menus and commands are in resources/Resources.h.

}  // namespace lexora
