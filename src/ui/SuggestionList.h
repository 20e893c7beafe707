// The suggestion list of the dictionary page: a "LISTBOX" (id 1) in a framed
// "STATIC" container with the control id.
//
// It tells its owner with WM_COMMAND (control id, code, ...): code 1 (lParam
// = container) 200 ms after the selection last changed, counting one
// suggestion use; code 0 (lParam 0) when Enter is typed. While the list is
// empty the movement keys and Enter do nothing.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace lexora {

class SuggestionList {
public:
  static constexpr unsigned kSettleMs = 200;
  static constexpr unsigned kSelectionSettled = 1;  // notification codes
  static constexpr unsigned kEnterTyped = 0;

  SuggestionList() = default;
  ~SuggestionList();
  SuggestionList(const SuggestionList&) = delete;
  SuggestionList& operator=(const SuggestionList&) = delete;

  // The container (kNoWindow on failure; later calls then do nothing).
  platform::Hwnd create(platform::Hwnd owner, const platform::Rect& rect, int controlId);
  // The container fills `rect`; the list sits at (10, 2), 12 narrower and 4 lower.
  void layout(const platform::Rect& rect);
  void addString(std::u16string_view text);
  // Empties the list and forgets the remembered selection.
  void reset();
  // The list's selection; -1 for none or without a list.
  int currentSelection() const;
  int rememberedSelection() const { return remembered_; }

  platform::Hwnd container() const { return container_; }
  platform::Hwnd list() const { return list_; }
  bool empty() const;
  // The font of the rows and the width their text may take without being
  // cut.
  const platform::gdi::Font& font() const { return font_; }
  int textWidth() const;
  static platform::gdi::Font listFont();

private:
  platform::gdi::Font font_;
  static platform::LResult containerProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  static platform::LResult listProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handleContainer(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  platform::LResult handleList(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void settled();
  void paintContainer();

  platform::Hwnd container_ = platform::kNoWindow;
  platform::Hwnd list_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
  int controlId_ = 0;
  platform::WndProc previousContainer_ = nullptr;
  platform::WndProc previousList_ = nullptr;
  int remembered_ = -1;
};

}  // namespace lexora
