#include "wordbook/WordList.h"

#include <algorithm>

#include "resources/Resources.h"

namespace lexora {

using namespace platform;

bool WordList::isMoreRow(int index) const {
  WordRow* r = wordRow(index);
  return r && r->isMore();
}

void WordList::select(int index) {
  if (index < -1 || index >= rowCount()) index = -1;
  if (index == selected_) return;
  if (ListRow* old = row(selected_)) {
    old->setSelected(false);
    invalidateRow(selected_);
  }
  selected_ = index;
  if (ListRow* now = row(selected_)) {
    now->setSelected(true);
    invalidateRow(selected_);
  }
}

// The selected index stays where it was, so the row that moves up into the
// deleted place becomes selected; past the end, the new last row is.
void WordList::deleteRows(int index, int count) {
  if (index < 0 || index >= rowCount() || count <= 0) return;
  count = std::min(count, rowCount() - index);
  int old = selected_;
  ItemList::deleteRows(index, count);
  if (old < index) return;
  int keep = old >= index + count ? old - count : std::min(old, rowCount() - 1);
  selected_ = -1;
  select(keep);
}

void WordList::deleteAllRows() {
  ItemList::deleteAllRows();
  openPending_ = false;
}

void WordList::penDown(Point p) {
  ItemList::penDown(p);
  int index = hitTest(p.y);
  if (index < 0) return;
  if (index == selected_) {
    openPending_ = true;
    return;
  }
  select(index);
  openPending_ = false;
}

void WordList::penUp(Point p) {
  bool open = !dragging_ && openPending_;
  ItemList::penUp(p);
  openPending_ = false;
  if (open) sendView();
}

void WordList::sendView() {
  sendMessage(getParent(window()), WM_COMMAND, makeWParam(res::IDC_WB_VIEW, 0), 0);
}

void WordList::keyPress(unsigned vk) {
  switch (vk) {
    case VK_RETURN:
      if (rowCount() > 0) sendView();
      break;
    case VK_DOWN:
      keyDown();
      break;
    case VK_UP:
      keyUp();
      break;
    case VK_LEFT:
      pageUp();
      break;
    case VK_RIGHT:
      pageDown();
      break;
    default:
      break;
  }
}

// Down selects the next row; when the row that was selected was the last
// one in view (even partly), the new one is scrolled to end exactly at the
// bottom of the viewport.
void WordList::keyDown() {
  if (rowCount() == 0) return;
  if (selected_ < 0) {
    select(0);
    return;
  }
  if (selected_ == rowCount() - 1) return;
  bool wasLastVisible = selected_ == lastVisible();
  select(selected_ + 1);
  if (wasLastVisible) setScrollOffset(rowTop(selected_) + row(selected_)->height() - viewportHeight());
}

// Up on the first row removes the selection; otherwise the previous row is
// selected and, when the row that was selected was the first one in view
// (even partly), scrolled to start exactly at the top.
void WordList::keyUp() {
  if (selected_ < 0) return;
  if (selected_ == 0) {
    select(-1);
    return;
  }
  bool wasFirstVisible = selected_ == firstVisible();
  select(selected_ - 1);
  if (wasFirstVisible) setScrollOffset(rowTop(selected_));
}

void WordList::pageUp() {
  if (scrollOffset() <= 0) return;
  setScrollOffset(scrollOffset() - viewportHeight());
  if (selected_ >= 0) select(std::max(0, selected_ - (visibleRows() - 1)));
}

void WordList::pageDown() {
  if (contentHeight() <= viewportHeight() || scrollOffset() >= maxScrollOffset()) return;
  int step = visibleRows() - 1;
  setScrollOffset(scrollOffset() + viewportHeight());
  if (selected_ >= 0) select(std::min(rowCount() - 1, selected_ + step));
}

}  // namespace lexora
