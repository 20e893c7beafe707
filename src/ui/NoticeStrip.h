// A one-line notice at the bottom of a page ("单词添加成功"): a gold strip
// that shows for a second and hides itself. One "STATIC" window, hidden
// until shown.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace lexora {

class NoticeStrip {
public:
  NoticeStrip() = default;
  ~NoticeStrip();
  NoticeStrip(const NoticeStrip&) = delete;
  NoticeStrip& operator=(const NoticeStrip&) = delete;

  // Created hidden; kNoWindow on failure (later calls then do nothing).
  platform::Hwnd create(platform::Hwnd owner, const platform::Rect& rect);
  void setText(std::u16string_view text);
  // true: on top of its siblings and shown, (re)starting the show timer;
  // false: hidden at the bottom of its siblings.
  void show(bool on);
  void move(const platform::Rect& rect);

  bool shown() const { return shown_; }
  unsigned showTimeMs() const { return showTimeMs_; }
  platform::Hwnd window() const { return window_; }

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void paint();

  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
  platform::WndProc previous_ = nullptr;
  bool shown_ = false;
  unsigned showTimeMs_ = 1000;
};

}  // namespace lexora
