// What the frame shows for the network worker and for every other part that
// reports a status: the frame's window procedure hands UM_NET_STATUS,
// UM_PRONOUNCE_FAILED and UM_SHOW_STATUS to the functions here.
//
// UM_NET_STATUS codes become UM_SHOW_STATUS texts (sent to the frame
// itself); UM_SHOW_STATUS shows, retexts or hides the wait bar, or opens the
// message popup for a success or an error.
#pragma once

#include <optional>
#include <string_view>

#include "platform/window.h"
#include "ui/UiMessages.h"

namespace lexora {

class WaitBar;

// The text and status kind a worker code stands for; nothing for codes that
// show nothing (7 and unknown codes). Hiding has an empty text.
struct NetStatusText {
  std::u16string_view text;
  int kind = 0;
};
std::optional<NetStatusText> netStatusText(int code);

class FrameStatus {
public:
  // UM_NET_STATUS: a code equal to the last one is a repeat and shows
  // nothing; any other is remembered and shown through UM_SHOW_STATUS.
  void onNetStatus(platform::Hwnd frame, platform::WParam code);
  int lastCode() const { return lastCode_; }
  // The user cancelled the request in flight: its failure (the worker's
  // codes 5 and 7, and an error text a handler reports for it) shows
  // nothing, until the next request starts connecting.
  void cancelled() { cancelled_ = true; }
  bool dropsError(int kind) const { return cancelled_ && kind == STATUS_ERROR; }

private:
  int lastCode_ = 0;
  bool cancelled_ = false;
};

// UM_PRONOUNCE_FAILED: "发音失败" as an error.
void onPronounceFailed(platform::Hwnd frame);

// UM_SHOW_STATUS (text in wParam, kind in lParam) at the frame. Progress
// kinds show or retext the bar; success and error hide it and open the
// popup over the frame, unless a popup is open already (then the message
// is dropped); STATUS_HIDE hides it; other kinds are ignored.
void onShowStatus(platform::Hwnd frame, WaitBar& bar, const char16_t* text, int kind);

// Sends UM_SHOW_STATUS to a window (the frame).
void sendShowStatus(platform::Hwnd frame, std::u16string_view text, int kind);

}  // namespace lexora
