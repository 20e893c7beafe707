// What the main frame does with the wordbook's messages. The frame's window
// procedure hands every message to handleWordbookFrameMessage first; the
// wordbook page, the login page, the detail view and the store are the
// frame's, and are only borrowed here.
//
//   UM_SHOW_LOGIN         show the login page and focus it
//   UM_LOGIN_REQUESTED    the login decision: soft keys off, "正在登录…",
//                         then the store logs in or syncs at once
//   UM_WB_NETWORK_FAILED  "暂时无法访问网络" (error), login page hidden
//   UM_WB_USER_UNKNOWN,
//   UM_WB_PASSWORD_WRONG  soft keys on again, "用户名或密码错误" (error)
//   UM_WB_LOGGED_IN       nothing
//   UM_WB_SYNC_DONE       list reloaded, "单词本同步成功" (success), page hidden
//   UM_WB_SYNC_FAILED     "单词本同步失败" (error), login page hidden
//   UM_WB_SYNC_AGAIN      the next exchange at once; the login page stays
//   UM_WB_PROGRESS        the progress text of wParam (wordbook progress)
//   UM_WORDBOOK_CHANGED   the wordbook page reloads at its next showing
//   UM_SHOW_WORD_DETAIL   the detail view shows the rendered entry
//
// Status texts go to the frame as UM_SHOW_STATUS (posted), so the frame's
// own status handling shows the wait bar or the popup once the reaction is
// over.
#pragma once

#include "platform/window.h"

namespace lexora {

class LoginPage;
class WordbookPage;
class WordDetailView;
class WordbookStore;

struct WordbookFrameParts {
  platform::Hwnd frame = platform::kNoWindow;
  WordbookStore* store = nullptr;
  WordbookPage* page = nullptr;
  LoginPage* login = nullptr;
  WordDetailView* detail = nullptr;  // may be null while the frame has none
};

// True when `msg` is one of the messages above (it has then been handled).
bool handleWordbookFrameMessage(const WordbookFrameParts& parts, std::uint32_t msg, platform::WParam wParam,
                                platform::LParam lParam);

// The text of a UM_WB_PROGRESS code.
const char16_t* wordbookProgressText(platform::WParam code);

// Start-up, after openStore: the stored account's name and password go
// into the login page's boxes.
void fillLoginPage(LoginPage& login, const WordbookStore& store);

// UM_RESTORE_FOCUS while the wordbook tab is current: the login page when
// it is showing, else the word list.
void restoreWordbookFocus(const WordbookFrameParts& parts);

}  // namespace lexora
