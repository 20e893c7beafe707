// The login page: a child window over the frame's whole client area that
// dims what was on screen and shows a panel near the bottom with the title
// "请登录Corvane通行证", the name box and the password box (shown as '*').
// Its soft keys (menu 154) are "确定", which checks what was typed and asks
// the frame to log in (UM_LOGIN_REQUESTED), and "取消", which hides it.
//
// The page never keeps the password itself: it stays in the password box
// and in the store's credentials.
#pragma once

#include <string>

#include "platform/gdi.h"
#include "platform/window.h"
#include "ui/FramedEdit.h"

namespace lexora {

inline constexpr char16_t kLoginTitle[] = u"请登录Corvane通行证";

class LoginPage {
public:
  static constexpr char kClassName[] = "LexoraLoginPage";
  static constexpr int kDimAlpha = 175;

  LoginPage() = default;
  ~LoginPage();
  LoginPage(const LoginPage&) = delete;
  LoginPage& operator=(const LoginPage&) = delete;

  // Made hidden over `rect` (the frame's client area), with its soft-key
  // bar hidden too. kNoWindow on failure.
  platform::Hwnd create(platform::Hwnd frame, const platform::Rect& rect);
  // Places the page and its boxes (the frame calls it when laid out).
  void layout(const platform::Rect& rect);
  // Soft keys on, page and bar shown, focus on the page (its name box).
  void show();
  // Page and bar hidden, UM_RESTORE_FOCUS posted to the frame.
  void hide();
  void enableSoftKeys(bool on);
  // The stored account's name and password, at start-up.
  void fill(std::u16string_view name, std::u16string_view password);
  // The checks of "确定": false (with a status text posted) when the name
  // or the password will not do; true after posting UM_LOGIN_REQUESTED.
  bool check();
  void focus();

  // What was typed: the name lower-cased, the password as it stands.
  std::u16string typedName() const;
  std::u16string typedPassword() const;

  // ---- State ----
  platform::Hwnd window() const { return window_; }
  platform::Hwnd menuBar() const { return menuBar_; }
  bool visible() const { return visible_; }
  int backgroundWidth() const { return backgroundWidth_; }
  const FramedEdit& nameBox() const { return name_; }
  const FramedEdit& passwordBox() const { return password_; }
  // The panel in page coordinates.
  platform::Rect panelRect() const;

  // Layout of the panel's rows for a client rectangle (also for tests).
  struct Layout {
    platform::Rect panel, title, nameLabel, nameBox, passwordLabel, passwordBox;
  };
  static Layout computeLayout(const platform::Rect& client);

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void paint();
  void captureBackground(platform::gdi::Dc& dc);
  void postStatus(const char16_t* text);

  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd frame_ = platform::kNoWindow;
  platform::Hwnd menuBar_ = platform::kNoWindow;
  FramedEdit name_;
  FramedEdit password_;
  bool visible_ = false;
  int backgroundWidth_ = 0;  // 0: take a new copy at the next paint
  platform::gdi::Surface background_;
};

// The account name check: not empty, only a-z, A-Z, 0-9, '.', '_', '@', '-'.
bool isValidAccountName(std::u16string_view name);
// ASCII letters lower-cased; everything else as it is.
std::u16string lowerAscii(std::u16string_view text);

}  // namespace lexora
