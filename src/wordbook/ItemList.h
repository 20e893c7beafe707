// An owner-drawn list control whose rows have heights of their own and
// scroll by the pixel: the content follows the pen while it is dragged
// (every second move event is used), a ScrollIndicator along the right edge
// shows and sets the position, and painting goes through an off-screen
// bitmap holding only the rows that touch the viewport.
//
// ItemList leaves taps and keys to its specialisations (WordList); the
// virtual operations below are its extension points. The rows are owned by
// the list. The list offers its rows to automation's `items` command under
// its control identifier.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"
#include "wordbook/ListRow.h"
#include "wordbook/ScrollIndicator.h"

namespace lexora {

class ItemList {
public:
  static constexpr char kClassName[] = "LexoraItemList";
  // Most rows a list holds; appending beyond it is refused.
  static constexpr std::size_t kMaxRows = 1000000;

  ItemList() = default;
  virtual ~ItemList();
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  // Creates the list window (visible) and its indicator (hidden) inside
  // `parent`. kNoWindow on failure.
  platform::Hwnd create(platform::Hwnd parent, const platform::Rect& rect, int controlId);
  void layout(const platform::Rect& rect);
  void setIndicatorWidth(int width);
  void setIndicatorColors(platform::gdi::Color track, platform::gdi::Color thumb);
  void setIndicatorMinThumb(int pixels) { indicator_.setMinThumb(pixels); }
  // The text painted while the list has no rows.
  void setEmptyText(std::u16string text) { emptyText_ = std::move(text); }

  // ---- Virtual operations, in slot order ----
  virtual void paint();
  virtual void invalidateRow(int index);
  // Recomputes the indicator's range (when asked), shows or hides it, and
  // invalidates the list.
  virtual void refresh(bool recomputeIndicator);
  virtual bool insertRow(int index, std::unique_ptr<ListRow> row);
  virtual bool appendRow(std::unique_ptr<ListRow> row);
  virtual void deleteRows(int index, int count);
  virtual void deleteAllRows();
  // The row under list coordinate y among the visible rows, -1 for none.
  virtual int hitTest(int y) const;
  virtual void penUpOnRow(int index);
  virtual void penDown(platform::Point p);
  virtual void penUp(platform::Point p);
  virtual void penMove(platform::Point p);
  virtual void keyPress(unsigned vk);
  virtual void indicatorMoved(int offset);

  // ---- State ----
  platform::Hwnd window() const { return window_; }
  const ScrollIndicator& indicator() const { return indicator_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  ListRow* row(int index) const;
  int rowTop(int index) const;
  int contentHeight() const { return contentHeight_; }
  int viewportWidth() const { return viewport_.width; }
  int viewportHeight() const { return viewport_.height; }
  int scrollOffset() const { return scrollOffset_; }
  int maxScrollOffset() const;
  // Clamps, moves the indicator's thumb and invalidates when it changed.
  void setScrollOffset(int offset);
  int firstVisible() const { return firstVisible_; }
  int firstHiddenTop() const { return firstHiddenTop_; }
  int lastVisible() const { return lastVisible_; }
  int lastHiddenBottom() const { return lastHiddenBottom_; }
  int selectedIndex() const { return selected_; }
  bool indicatorShown() const;
  bool dragging() const { return dragging_; }

protected:
  // Gesture state shared with the specialisations.
  int moveCount_ = 0;
  bool dragging_ = false;
  int lastPenY_ = 0;
  bool openPending_ = false;
  int selected_ = -1;

  // Row tops from `from` onwards after rows changed there.
  void recomputeTops(int from);
  void updateVisibleRange();

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void onSize();
  void drawRows(platform::gdi::Surface& buffer);
  void drawEmpty(platform::gdi::Surface& buffer);
  void registerWithAutomation(int controlId);

  platform::Hwnd window_ = platform::kNoWindow;
  ScrollIndicator indicator_;
  int indicatorWidth_ = 16;
  std::vector<std::unique_ptr<ListRow>> rows_;
  std::vector<int> tops_;
  int contentHeight_ = 0;
  platform::Size viewport_;
  int scrollOffset_ = 0;
  int firstVisible_ = -1;
  int firstHiddenTop_ = 0;
  int lastVisible_ = -1;
  int lastHiddenBottom_ = 0;
  platform::gdi::Surface buffer_;
  std::u16string emptyText_;
};

// Draws `text` word-wrapped and centred both ways in `area`, inside a
// margin on the left and right: the wordbook's empty and failure texts.
void drawCentredText(platform::gdi::Dc& dc, const platform::Rect& area, std::u16string_view text);

}  // namespace lexora
