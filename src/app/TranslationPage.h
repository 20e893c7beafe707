// The translation page, the second page behind the frame's tabs: an input
// box for a sentence, a translate button, and a read-only box that receives
// the translation server's plain-text answer.
//
// Window thread only. The answer arrives on the worker thread in the
// page's TranslationHandler, which sets the output box's text (the platform
// carries that to the window thread).
#pragma once

#include "net/NetworkWorker.h"
#include "net/TranslationHandler.h"
#include "platform/window.h"
#include "ui/FramedEdit.h"
#include "ui/ImageButton.h"

namespace lexora {

class TranslationPage {
public:
  static constexpr int kInputId = 6011;
  static constexpr int kOutputId = 6012;
  static constexpr int kButtonId = 6014;

  TranslationPage() = default;
  ~TranslationPage();
  TranslationPage(const TranslationPage&) = delete;
  TranslationPage& operator=(const TranslationPage&) = delete;

  // The page window (a visible child of `parent` over `rect`), its boxes and
  // button with its pictures, laid out; the answers go to the output box.
  // kNoWindow on failure.
  platform::Hwnd createTranslationPage(platform::Hwnd parent, const platform::Rect& rect, int controlId = 1);
  // Moves the page to `rect` (parent coordinates) and places its controls
  // in its client area.
  void layoutTranslationPage(const platform::Rect& rect);
  void show(bool on);
  void setNetworkWorker(NetworkWorker* worker) { worker_ = worker; }
  // Sends the input as typed, unless it is blank. True when sent.
  bool translate();
  // The window the focus goes to when the page comes back.
  platform::Hwnd focusTarget() const { return input_.edit(); }

  platform::Hwnd window() const { return window_; }
  FramedEdit& input() { return input_; }
  FramedEdit& output() { return output_; }
  ImageButton& button() { return button_; }
  TranslationHandler& handler() { return handler_; }

  // The three places for a page client rectangle and the unit U.
  struct Places {
    platform::Rect input, output, button;
  };
  static Places placesFor(const platform::Rect& client, int unit);

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void placeControls();
  void paint();

  platform::Hwnd window_ = platform::kNoWindow;
  platform::WndProc previous_ = nullptr;
  FramedEdit input_;
  FramedEdit output_;
  ImageButton button_;
  TranslationHandler handler_;
  NetworkWorker* worker_ = nullptr;
};

}  // namespace lexora
