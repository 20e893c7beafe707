// A small page built from the toolkit, for trying the controls by hand in
// the SDL display and for the scripted run under ctest: the search box with
// its suggestion list and toggle, back and forward buttons, three buttons
// that open the popup kinds, a notice strip, and the wait bar driven by a
// pretend request (the worker's status codes, posted on a timer).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window.h"
#include "ui/FrameStatus.h"
#include "ui/ImageButton.h"
#include "ui/ImageLabel.h"
#include "ui/NoticeStrip.h"
#include "ui/SearchBox.h"
#include "ui/SuggestionList.h"
#include "ui/WaitBar.h"

namespace uidemo {

class DemoWindow {
public:
  // Makes the page over the main window's client area.
  explicit DemoWindow(platform::Hwnd mainWindow);
  ~DemoWindow();

  platform::Hwnd frame() const { return frame_; }
  lexora::SearchBox& searchBox() { return search_; }
  lexora::SuggestionList& list() { return list_; }
  lexora::WaitBar& waitBar() { return bar_; }
  lexora::NoticeStrip& notice() { return notice_; }
  lexora::ImageLabel& result() { return result_; }
  platform::Hwnd button(int id) const;
  // The searches the pretend request answered.
  const std::vector<std::u16string>& searched() const { return searched_; }
  // Runs `call` from the loop `ms` from now (the scripted run uses it to act
  // while a popup waits for its soft key).
  void after(unsigned ms, std::function<void()> call);

  static constexpr int kSuccessButton = 7001;
  static constexpr int kErrorButton = 7002;
  static constexpr int kQuestionButton = 7003;

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void layout();
  void suggest();
  void chooseSuggestion();
  void startRequest();
  void nextStatus();
  void command(int id, unsigned code);

  platform::Hwnd frame_ = platform::kNoWindow;
  lexora::SearchBox search_;
  lexora::SuggestionList list_;
  lexora::ImageButton back_, forward_, toggle_;
  lexora::ImageButton success_, error_, question_;
  lexora::ImageLabel result_;
  lexora::NoticeStrip notice_;
  lexora::WaitBar bar_;
  lexora::FrameStatus status_;
  std::vector<int> pendingCodes_;
  std::u16string requested_;
  std::vector<std::u16string> searched_;
  std::map<std::uintptr_t, std::function<void()>> calls_;
  std::uintptr_t nextCall_ = 100;
};

}  // namespace uidemo
