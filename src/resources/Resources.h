// The program's resources: strings, menus, accelerators and icons under the
// identifiers the rest of the program uses. `installResources` hands them to
// the platform once at start-up.
#pragma once

namespace lexora::res {

// Strings.
inline constexpr int IDS_APP_TITLE = 1;   // "Lexora词典"
inline constexpr int IDS_APP_CLASS = 2;   // "LEXORADICT"

// Icons.
inline constexpr int IDI_APP = 101;

// Menus.
inline constexpr int IDM_MAIN = 146;
inline constexpr int IDM_WORDBOOK_PAGE = 152;
inline constexpr int IDM_DICTIONARY_PAGE = 157;
inline constexpr int IDM_LOGIN_PAGE = 154;
inline constexpr int IDM_WORD_DETAIL = 161;

// The message popup (dialog 155): menu 156 for success and error, menu 162
// for the question, and their soft-key commands.
inline constexpr int IDD_POPUP = 155;
inline constexpr int IDC_POPUP_TEXT = 1013;
inline constexpr int IDM_POPUP_OK = 156;
inline constexpr int IDM_POPUP_QUESTION = 162;
inline constexpr int IDC_POPUP_OK = 32876;
inline constexpr int IDC_POPUP_CONFIRM = 32878;
inline constexpr int IDC_POPUP_CANCEL = 32880;

// Accelerator table and its commands.
inline constexpr int IDA_MAIN = 2;
inline constexpr int IDC_ACCEL_QUIT = 40000;       // Ctrl+Q
inline constexpr int IDC_ACCEL_SELECT_ALL = 40002; // Ctrl+A

// Main-window commands.
inline constexpr int IDC_EXIT = 32773;
inline constexpr int IDC_ABOUT = 32774;
inline constexpr int IDC_CHECK_UPDATE = 32776;
inline constexpr int IDC_RECOMMEND = 32778;
inline constexpr int IDC_TRAFFIC = 32780;
inline constexpr int IDC_MINIMISE = 32808;

// The dictionary page's wordbook item (menu 157): its text follows whether
// the word is in the wordbook.
inline constexpr int IDC_DICT_WORDBOOK = 32867;

// Wordbook page commands (menu 152).
inline constexpr int IDC_WB_ORDER = 32852;
inline constexpr int IDC_WB_CLEAR = 32853;
inline constexpr int IDC_WB_MEANINGS = 32855;
inline constexpr int IDC_WB_SYNC = 32856;
inline constexpr int IDC_WB_DELETE = 32857;
inline constexpr int IDC_WB_VIEW = 32858;

// Login page (menu 154) and word detail view (menu 161).
inline constexpr int IDC_LOGIN_OK = 32881;
inline constexpr int IDC_LOGIN_CANCEL = 32882;
inline constexpr int IDC_DETAIL_MORE = 32883;
inline constexpr int IDC_DETAIL_CANCEL = 32885;

// The About dialog (105) and the statistics dialog (133) with their controls.
inline constexpr int IDD_ABOUT = 105;
inline constexpr int IDC_ABOUT_ICON = 201;
inline constexpr int IDC_ABOUT_NAME = 202;
inline constexpr int IDC_ABOUT_VERSION = 203;
inline constexpr int IDC_ABOUT_WORDS = 204;
inline constexpr int IDC_ABOUT_SITE = 205;
inline constexpr int IDC_ABOUT_NOTICE1 = 1010;
inline constexpr int IDC_ABOUT_NOTICE2 = 1009;
inline constexpr int IDC_ABOUT_SOURCE = 1011;
inline constexpr int IDD_STATISTICS = 133;
inline constexpr int IDC_STAT_MONTH = 1000;
inline constexpr int IDC_STAT_TOTAL = 1001;
inline constexpr int IDC_STAT_LOOKUPS = 1002;
inline constexpr int IDC_STAT_QUERIES = 1003;
inline constexpr int IDC_STAT_TRANSLATIONS = 1004;
inline constexpr int IDC_STAT_CLEAR = 1005;

// Registers every table with the platform. Safe to call more than once.
void installResources();

}  // namespace lexora::res
