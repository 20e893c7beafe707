#include "wordbook/WordbookFrameReactions.h"

#include "ui/UiMessages.h"
#include "wordbook/LoginPage.h"
#include "wordbook/WordDetailView.h"
#include "wordbook/WordbookMessages.h"
#include "wordbook/WordbookPage.h"
#include "wordbook/WordbookPageMessages.h"
#include "wordbook/WordbookStore.h"

namespace lexora {

using namespace platform;

namespace {

constexpr char16_t kLoggingIn[] = u"正在登录Corvane通行证";
constexpr char16_t kNoNetwork[] = u"暂时无法访问网络";
constexpr char16_t kBadCredentials[] = u"用户名或密码错误";
constexpr char16_t kSyncDone[] = u"单词本同步成功";
constexpr char16_t kSyncFailed[] = u"单词本同步失败";

// Status texts are literals, so they may travel posted. A result hides the
// login page first: its focus hand-back then comes before the popup opens,
// so the popup is not buried under the window that takes the focus.
void showStatus(const WordbookFrameParts& p, const char16_t* text, int kind) {
  postMessage(p.frame, UM_SHOW_STATUS, reinterpret_cast<WParam>(text), kind);
}

void hideLogin(const WordbookFrameParts& p) {
  if (p.login) p.login->hide();
}

// The typed credentials replace the stored ones when they differ (the store
// decides); the soft keys stay off until a result arrives, so no second
// login can start meanwhile.
void loginRequested(const WordbookFrameParts& p) {
  if (!p.login || !p.store) return;
  std::u16string name = p.login->typedName();
  std::u16string password = p.login->typedPassword();
  p.login->enableSoftKeys(false);
  showStatus(p, kLoggingIn, STATUS_PROGRESS);
  p.store->loginDecision(name, password);
}

bool wordbookResult(const WordbookFrameParts& p, std::uint32_t msg, WParam wParam) {
  switch (msg) {
    case UM_WB_NETWORK_FAILED:
      hideLogin(p);
      showStatus(p, kNoNetwork, STATUS_ERROR);
      return true;
    case UM_WB_USER_UNKNOWN:
    case UM_WB_PASSWORD_WRONG:
      if (p.login) p.login->enableSoftKeys(true);
      showStatus(p, kBadCredentials, STATUS_ERROR);
      return true;
    case UM_WB_LOGGED_IN:
      return true;
    case UM_WB_SYNC_DONE:
      if (p.page) p.page->reloadList();
      hideLogin(p);
      showStatus(p, kSyncDone, STATUS_SUCCESS);
      return true;
    case UM_WB_SYNC_FAILED:
      hideLogin(p);
      showStatus(p, kSyncFailed, STATUS_ERROR);
      return true;
    case UM_WB_SYNC_AGAIN:
      if (p.store) p.store->startSync();
      return true;
    case UM_WB_PROGRESS:
      showStatus(p, wordbookProgressText(wParam), STATUS_SYNC_PROGRESS);
      return true;
    default:
      return false;
  }
}

}  // namespace

const char16_t* wordbookProgressText(WParam code) {
  switch (code) {
    case WB_PROGRESS_APPLYING:
      return u"正在进行本地处理";
    case WB_PROGRESS_BUILDING:
      return u"正在准备本地数据";
    case WB_PROGRESS_COPYING:
      return u"正在复制数据到新用户";
    default:
      return u"正在同步单词本";
  }
}

bool handleWordbookFrameMessage(const WordbookFrameParts& p, std::uint32_t msg, WParam wParam, LParam) {
  switch (msg) {
    case UM_SHOW_LOGIN:
      if (p.login) p.login->show();
      return true;
    case UM_LOGIN_REQUESTED:
      loginRequested(p);
      return true;
    case UM_WORDBOOK_CHANGED:
      if (p.page) p.page->setDirty();
      return true;
    case UM_SHOW_WORD_DETAIL:
      if (p.detail) p.detail->show();
      return true;
    default:
      return wordbookResult(p, msg, wParam);
  }
}

void fillLoginPage(LoginPage& login, const WordbookStore& store) {
  if (std::optional<StoredCredentials> c = store.storedCredentials()) login.fill(c->name, c->password);
}

void restoreWordbookFocus(const WordbookFrameParts& p) {
  if (p.login && p.login->visible()) p.login->focus();
  else if (p.page) p.page->focusList();
}

}  // namespace lexora
