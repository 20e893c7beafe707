/*
 * Gives tests a child window that passes status messages to the toolkit and logs them for later
 * checks. The constructor publishes the object in gFrame, loads the popup pictures, then makes the
 * window and its wait bar. The window procedure reaches the object through gFrame, so only one
 * frame can be in use at a time. An error status may open the shared popup, which pressPopupKey
 * then closes from a call scheduled beforehand.
 */
#include "StatusFrame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "net/ServerSlot.h"
#include "platform/menubar.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"

namespace uitest {

using namespace platform;
using namespace lexora;

namespace {
StatusFrame* gFrame = nullptr;
}

StatusFrame::StatusFrame(Hwnd parent) {
  if (!isClassRegistered("uitest-frame")) registerClass({.name = "uitest-frame", .proc = &StatusFrame::proc, .background = 0xECF4FD});
  gFrame = this;
  loadPopupImages();  // as start-up does before it makes the frame
  window_ = createWindow({.className = "uitest-frame", .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                          .rect = getClientRect(parent), .parent = parent, .id = 2009});
  bar_.create(window_, getClientRect(window_));
}

StatusFrame::~StatusFrame() {
  // The window may already have gone with its parent, so it is checked first.
  if (isWindow(window_)) destroyWindow(window_);
  releasePopupImages();
  gFrame = nullptr;
}

int StatusFrame::count(std::uint32_t msg) const {
  return static_cast<int>(std::count(received_.begin(), received_.end(), msg));
}

LResult StatusFrame::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  StatusFrame* f = gFrame;
  if (!f || msg < WM_USER) return defWindowProc(w, msg, wParam, lParam);
  // Logged before dispatch, because a handler that opens the popup does not return until it
  // closes, and checks made meanwhile should already see the message.
  f->received_.push_back(msg);
  switch (msg) {
    case UM_NET_STATUS: f->status_.onNetStatus(w, wParam); return 0;
    case UM_PRONOUNCE_FAILED: onPronounceFailed(w); return 0;
    case UM_SHOW_STATUS: {
      auto* text = reinterpret_cast<const char16_t*>(wParam);
      f->shown_.push_back({text ? std::u16string(text) : std::u16string(), static_cast<int>(lParam)});
      onShowStatus(w, f->bar_, text, static_cast<int>(lParam));
      return 0;
    }
    case UM_RESTORE_FOCUS: ++f->restores_; return 0;
    default: return defWindowProc(w, msg, wParam, lParam);
  }
}

bool pressPopupKey(int key) {
  NoticePopup& popup = noticePopup();
  if (!popup.isOpen()) return false;
  if (popup.menuBar() == kNoWindow) {  // never leave a test waiting in the popup
    ADD_FAILURE() << "the popup has no soft keys";
    postMessage(popup.window(), WM_CLOSE, 0, 0);
    return false;
  }
  menubar::pressKey(popup.menuBar(), key);
  return true;
}

}  // namespace uitest
