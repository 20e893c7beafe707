// The dictionary page's search box: a framed "STATIC" container with the
// control id, holding the edit (id 2) and a square query button (id 1) at
// its right end.
//
// It tells its owner two things: UM_QUERY_EDITED 200 ms after the text last
// changed (a burst of typing gives one), and UM_QUERY_ONLINE when the query
// button is pressed or Enter is typed. A tap-and-hold opens the shared text
// menu; its paste takes only the first line of the clipboard.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

class SearchBox {
public:
  static constexpr std::size_t kEditLimit = 1024;  // characters the edit takes, and paste's cut
  static constexpr std::size_t kTextUnits = 1023;  // what getText hands over at most
  static constexpr unsigned kSettleMs = 200;

  SearchBox() = default;
  ~SearchBox();
  SearchBox(const SearchBox&) = delete;
  SearchBox& operator=(const SearchBox&) = delete;

  // The container (kNoWindow on failure; later calls then do nothing).
  platform::Hwnd create(platform::Hwnd owner, const platform::Rect& rect, int controlId);
  void loadButtonPicture(std::u16string_view path);
  // Within w x h: the edit at (1, 1), (w - 2 - H) x H, and the button at
  // (w - 2 - H, 1), H x H, where H = h - 2.
  void layout(const platform::Rect& rect);

  std::u16string getText() const;
  void setText(std::u16string_view text);
  void select(int start, int end);

  platform::Hwnd container() const { return container_; }
  platform::Hwnd edit() const { return edit_; }
  platform::Hwnd button() const { return button_; }

  // The paste rule: leading CR and LF dropped, the first line only (cut at
  // the first CR LF, else the first LF), at most 1024 characters.
  static std::u16string pastedQuery(std::u16string_view clipboard);

private:
  static platform::LResult containerProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  static platform::LResult editProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  static platform::LResult buttonProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handleContainer(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  platform::LResult handleEdit(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  platform::LResult handleButton(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  platform::LResult penDown(platform::WParam wParam, platform::LParam lParam);
  void openMenu(platform::Point client);
  void runCommand(int command, const struct TextMenuEnables& state);
  void paste();
  void paintButton();
  void tellOwner(std::uint32_t msg);
  void forget(platform::Hwnd window);

  platform::Hwnd container_ = platform::kNoWindow;
  platform::Hwnd edit_ = platform::kNoWindow;
  platform::Hwnd button_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
  platform::WndProc previousContainer_ = nullptr;
  platform::WndProc previousEdit_ = nullptr;
  platform::WndProc previousButton_ = nullptr;
  std::unique_ptr<platform::gdi::Bitmap> buttonPicture_;
};

}  // namespace lexora
