// The word detail view: an overlay over the frame's client area showing the
// renderer's wordbook page of the entry the wordbook page opened, with its
// own soft keys (menu 161): "详细" looks the word up on the dictionary page
// (UM_OPEN_IN_DICTIONARY, sent to the frame), "取消" closes the view. A
// short entry sits at the bottom of the screen: the page box is only as
// tall as its content.
#pragma once

#include <string>

#include "platform/window.h"
#include "ui/HtmlView.h"

namespace lexora {

class WordDetailView {
public:
  static constexpr char kClassName[] = "LexoraWordDetailView";

  WordDetailView() = default;
  ~WordDetailView();
  WordDetailView(const WordDetailView&) = delete;
  WordDetailView& operator=(const WordDetailView&) = delete;

  // Made hidden over `rect` (the frame's client area), with the HTML view
  // (control 6030; pictures from the program's "img\" folder, phonetic
  // pictures registered) and the soft-key bar hidden.
  platform::Hwnd create(platform::Hwnd frame, const platform::Rect& rect, int controlId = 3);
  // Covers `rect`; the page box is inset by DetailViewMargin on the left,
  // right and bottom, and its top is the lower of the client top plus the
  // margin and the place where the content just fits above the footer.
  void layout(const platform::Rect& rect);
  // Shows the renderer's current wordbook page, laid out, with its bar.
  void show();
  // Hides the view and its bar; UM_RESTORE_FOCUS goes to the frame.
  void hide();

  platform::Hwnd window() const { return window_; }
  platform::Hwnd menuBar() const { return menuBar_; }
  HtmlView& html() { return html_; }
  bool visible() const { return platform::isWindowVisible(window_); }
  // The page box for a client rectangle and a content height.
  static platform::Rect htmlRect(const platform::Rect& client, int contentHeight);

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void placeHtml();

  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd frame_ = platform::kNoWindow;
  platform::Hwnd menuBar_ = platform::kNoWindow;
  HtmlView html_;
  std::u16string page_;
};

}  // namespace lexora
