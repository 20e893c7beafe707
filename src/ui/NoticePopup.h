// The message popup: a rounded strip above the soft-key bar with a
// background, two edge pictures, an icon and a centred text, in three kinds
// (success, error, question), with its own soft keys. It opens modally over
// its owner (dialog 155) and stays until a soft key is pressed. One object
// for the whole program (noticePopup()).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

class NoticePopup {
public:
  enum Kind { Success = 0, Error = 1, Question = 2 };
  static constexpr std::size_t kMaxText = 63;

  // Kind, text and confirm message keep their values between openings;
  // callers set them before showPopup.
  void setKind(int kind);
  void setText(std::u16string_view text);  // at most 63 characters are kept
  void setConfirmMessage(std::uint32_t message) { confirmMessage_ = message; }

  // Opens the popup over `owner` and returns when it closes. When it is
  // already open it only repaints (with the new kind and text) and returns.
  void showPopup(platform::Hwnd owner);
  // Asks the open popup to find its place again (the frame was laid out).
  void relayoutPopup();
  bool isOpen() const { return window_ != platform::kNoWindow; }

  int kind() const { return kind_; }
  const std::u16string& text() const { return text_; }
  std::uint32_t confirmMessage() const { return confirmMessage_; }
  platform::Hwnd window() const { return window_; }
  platform::Hwnd menuBar() const { return menuBar_; }
  platform::Hwnd owner() const { return owner_; }
  const platform::gdi::Region& region() const { return region_; }

  // The dialog's procedure and its text control's painting (used by the
  // dialog module and the subclassed text control).
  static platform::LResult dialogProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  static platform::LResult textProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);

private:
  void initialise(platform::Hwnd dialog);
  void place(const platform::Rect& screen);
  void relayout();
  void showText();
  void resize();
  bool command(int id);
  void close();
  void forget();
  void paintText(platform::Hwnd control);

  std::u16string text_;
  int kind_ = Error;
  platform::gdi::Region region_;
  int regionWidth_ = -1;
  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd menuBar_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
  platform::Hwnd textControl_ = platform::kNoWindow;
  platform::WndProc previousText_ = nullptr;
  std::uint32_t confirmMessage_ = 0;
};

// The one popup of the program.
NoticePopup& noticePopup();

// Start-up: loads the popup pictures from the program folder ("img\okbkg.png"
// and the others). Shutdown (the main window is destroyed): releases them.
// A picture that does not load leaves its part of the popup unpainted.
void loadPopupImages();
void releasePopupImages();
bool popupImagesLoaded();

}  // namespace lexora
