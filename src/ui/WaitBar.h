// The progress panel: a rounded bar near the bottom of the frame with an
// animated picture and a text ("正在连接服务器"), shown while a request or a
// wordbook job runs. Its container covers the whole frame while it shows,
// so the pages take no pen input then.
//
// Windows: the container (child of the frame, paints nothing), the panel
// (its child, id 1, the rounded bar) and three picture controls on the
// panel: left edge, animation, right edge. Sizes come from LayoutMetrics.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/gdi.h"
#include "platform/window.h"
#include "ui/PictureControl.h"

namespace lexora {

class WaitBar {
public:
  static constexpr std::uintptr_t kAnimationTimer = 43;
  static constexpr unsigned kFrameMs = 300;
  static constexpr int kFrames = 7;
  enum Mode { TextOnly = 0, NetworkProgress = 1, WordbookProgress = 2 };

  WaitBar() = default;
  ~WaitBar();
  WaitBar(const WaitBar&) = delete;
  WaitBar& operator=(const WaitBar&) = delete;

  // Made hidden over `rect` of the frame; loads the pictures from the
  // program folder. False when the windows cannot be made.
  bool create(platform::Hwnd frame, const platform::Rect& rect);
  // Shows the bar with the text: animated for STATUS_PROGRESS (mode 1) and
  // STATUS_SYNC_PROGRESS (mode 2), text only for any other kind. Laid out
  // again only when it was hidden or its mode changes.
  void showWaitBar(std::u16string_view text, int kind);
  void setWaitText(std::u16string_view text);
  // Hides the bar and hands the focus back (UM_RESTORE_FOCUS to the frame).
  void hideWaitBar();
  // Lays the bar out over the frame's client rectangle and shows it there;
  // an animated bar starts again at its first picture.
  void layout(const platform::Rect& rect);

  bool shown() const { return shown_; }
  int mode() const { return mode_; }
  int frameIndex() const { return frameIndex_; }
  // The picture the animation shows now.
  int animationPicture() const { return animation_.index(); }
  platform::Hwnd container() const { return container_; }
  platform::Hwnd panel() const { return panel_; }
  platform::Hwnd animationWindow() const { return animation_.window(); }

private:
  static platform::LResult containerProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  static platform::LResult panelProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handlePanel(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void loadPictures();
  void placePanel(const platform::Rect& client);
  void placeAnimation();
  void tick();
  void paintPanel();

  platform::Hwnd frame_ = platform::kNoWindow;
  platform::Hwnd container_ = platform::kNoWindow;
  platform::Hwnd panel_ = platform::kNoWindow;
  platform::WndProc previousContainer_ = nullptr;
  platform::WndProc previousPanel_ = nullptr;
  bool shown_ = false;
  int mode_ = TextOnly;
  int frameIndex_ = 0;
  int regionWidth_ = -1;
  platform::gdi::Region region_;
  std::array<std::unique_ptr<platform::gdi::Bitmap>, kFrames> frames_;
  std::unique_ptr<platform::gdi::Bitmap> background_, leftEdge_, rightEdge_;
  PictureControl animation_, leftControl_, rightControl_;
};

}  // namespace lexora
