// A button drawn from up to three pictures, in one "STATIC" window. A tap
// sends WM_COMMAND (control id, 0, button window) to the owner; what a tap
// does to the state depends on the kind.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

enum ButtonKind {
  PushButton = 0,    // the state never changes; picture 1 while pressed
  ToggleButton = 1,  // a tap flips 0 <-> 1
  LatchButton = 2,   // a tap sets 1; 1 stays 1 (tabs)
  StateButton = 3,   // the owner sets the state (back and forward)
};

class ImageButton {
public:
  ImageButton() = default;
  ~ImageButton();
  ImageButton(const ImageButton&) = delete;
  ImageButton& operator=(const ImageButton&) = delete;

  // A visible child of `owner` with the control id; kNoWindow on failure,
  // after which every other call does nothing.
  platform::Hwnd create(platform::Hwnd owner, const platform::Rect& rect, int controlId, ButtonKind kind);
  // Loads each given path into its slot; an empty path leaves the slot
  // empty, as does a picture that cannot be loaded.
  void loadPictures(std::u16string_view path0, std::u16string_view path1 = {}, std::u16string_view path2 = {});
  // States 0-2, kinds 1-3 only; see the .cpp.
  void setState(int state, bool notify);
  void move(const platform::Rect& rect);

  int state() const { return state_; }
  bool pressed() const { return pressed_; }
  platform::Hwnd window() const { return window_; }
  // The picture slot that painting uses now (-1 for none).
  int pictureSlot() const;

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void paint();
  void penUp();
  void notifyOwner();
  bool filled(int slot) const { return pictures_[slot] != nullptr; }

  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
  platform::WndProc previous_ = nullptr;
  int controlId_ = 0;
  ButtonKind kind_ = PushButton;
  std::array<std::unique_ptr<platform::gdi::Bitmap>, 3> pictures_;
  bool pressed_ = false;
  int state_ = 0;
};

}  // namespace lexora
