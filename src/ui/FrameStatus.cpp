#include "ui/FrameStatus.h"

#include <string>

#include "net/ServerSlot.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"
#include "ui/WaitBar.h"

namespace lexora {

using namespace platform;

std::optional<NetStatusText> netStatusText(int code) {
  switch (code) {
    case NET_INIT: return NetStatusText{u"正在初始化网络", STATUS_PROGRESS};
    case NET_IDLE:
    case NET_DONE: return NetStatusText{u"", STATUS_HIDE};
    case NET_CONNECT: return NetStatusText{u"正在连接服务器", STATUS_PROGRESS};
    case NET_SEND: return NetStatusText{u"正在向服务器发送请求", STATUS_PROGRESS};
    case NET_RECEIVE: return NetStatusText{u"正在接收服务器数据", STATUS_PROGRESS};
    case NET_ERROR: return NetStatusText{u"暂时无法访问网络", STATUS_ERROR};
    default: return std::nullopt;  // NET_FAILED: the error of code 5 is already up
  }
}

void sendShowStatus(Hwnd frame, std::u16string_view text, int kind) {
  std::u16string copy(text);
  WParam wParam = kind == STATUS_HIDE ? 0 : reinterpret_cast<WParam>(copy.c_str());
  sendMessage(frame, UM_SHOW_STATUS, wParam, kind);
}

// The worker repeats its code on every pass of its loop; only a change
// shows. The last code starts at 0, and the worker's first post is 1.
void FrameStatus::onNetStatus(Hwnd frame, WParam code) {
  int c = static_cast<int>(code);
  if (c == lastCode_) return;
  lastCode_ = c;
  if (c == 0 || c == 2) cancelled_ = false;  // a new request: its failures show again
  if (cancelled_ && (c == 5 || c == 7)) return;
  std::optional<NetStatusText> status = netStatusText(c);
  if (status) sendShowStatus(frame, status->text, status->kind);
}

void onPronounceFailed(Hwnd frame) { sendShowStatus(frame, u"发音失败", STATUS_ERROR); }

void onShowStatus(Hwnd frame, WaitBar& bar, const char16_t* text, int kind) {
  std::u16string_view t = text ? std::u16string_view(text) : std::u16string_view();
  switch (kind) {
    case STATUS_HIDE:
      bar.hideWaitBar();
      return;
    case STATUS_PROGRESS:
    case STATUS_SYNC_PROGRESS:
      if (bar.shown())
        bar.setWaitText(t);
      else
        bar.showWaitBar(t, kind);
      return;
    case STATUS_ERROR:
    case STATUS_SUCCESS: {
      bar.hideWaitBar();
      NoticePopup& popup = noticePopup();
      if (popup.isOpen()) return;
      popup.setKind(kind == STATUS_ERROR ? NoticePopup::Error : NoticePopup::Success);
      popup.setText(t);
      popup.showPopup(frame);
      return;
    }
    default: return;
  }
}

}  // namespace lexora
