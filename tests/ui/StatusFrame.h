// A frame window for the status tests: its procedure hands UM_NET_STATUS,
// UM_PRONOUNCE_FAILED and UM_SHOW_STATUS to the toolkit's status functions,
// as the program's frame does, and records what it receives.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"
#include "ui/FrameStatus.h"
#include "ui/WaitBar.h"

namespace uitest {

struct ShownStatus {
  std::u16string text;
  int kind;
};

class StatusFrame {
public:
  // A child of `parent` covering its client area, with its wait bar; the
  // popup pictures are loaded while it lives.
  explicit StatusFrame(platform::Hwnd parent);
  ~StatusFrame();

  platform::Hwnd window() const { return window_; }
  lexora::WaitBar& bar() { return bar_; }
  // Every UM_SHOW_STATUS the frame got, in order.
  const std::vector<ShownStatus>& shown() const { return shown_; }
  // How often the frame was asked to give the focus back.
  int focusRestores() const { return restores_; }
  // Messages of one number the frame got.
  int count(std::uint32_t msg) const;

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);

  platform::Hwnd window_ = platform::kNoWindow;
  lexora::WaitBar bar_;
  lexora::FrameStatus status_;
  std::vector<ShownStatus> shown_;
  std::vector<std::uint32_t> received_;
  int restores_ = 0;
};

// Presses a soft key of the open popup; false when none is open.
bool pressPopupKey(int key);

}  // namespace uitest
