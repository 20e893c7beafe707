// An edit box inside a white container with a blue-grey frame: a "STATIC"
// container with the control id and an "EDIT" child (id 1). The first tap
// after the box gains the focus selects the whole text; a tap-and-hold opens
// the shared text menu. Used by the translation and login pages.
#pragma once

#include <string>
#include <string_view>

#include "platform/window.h"

namespace lexora {

class FramedEdit {
public:
  static constexpr std::size_t kEditLimit = 1024;  // characters the edit takes
  static constexpr std::size_t kTextUnits = 1023;  // what getText and paste hand over at most

  FramedEdit() = default;
  ~FramedEdit();
  FramedEdit(const FramedEdit&) = delete;
  FramedEdit& operator=(const FramedEdit&) = delete;

  // The container (kNoWindow on failure; later calls then do nothing).
  platform::Hwnd create(platform::Hwnd owner, const platform::Rect& rect, int controlId, bool singleLine);
  // The container fills `rect`; the edit fills it less 2 pixels a side, or
  // with an inner height H > 0 is H - 2 high and centred vertically.
  void layout(const platform::Rect& rect);
  void setInnerHeight(int height) { innerHeight_ = height; }

  std::u16string getText() const;
  void setText(std::u16string_view text);
  void setPassword(bool on);
  void setReadOnly(bool on);

  platform::Hwnd container() const { return container_; }
  platform::Hwnd edit() const { return edit_; }
  bool selectAllOnTap() const { return selectAllOnTap_; }

private:
  static platform::LResult containerProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  static platform::LResult editProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handleEdit(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  platform::LResult penDown(platform::WParam wParam, platform::LParam lParam);
  void openMenu(platform::Point client);
  void paste();
  bool readOnly() const;
  void paintContainer();

  platform::Hwnd container_ = platform::kNoWindow;
  platform::Hwnd edit_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
  platform::WndProc previousContainer_ = nullptr;
  platform::WndProc previousEdit_ = nullptr;
  bool selectAllOnTap_ = false;
  int innerHeight_ = 0;
};

// The frame colour of edit boxes, the search box and the HTML view.
void paintEditFrame(platform::Hwnd window);

}  // namespace lexora
