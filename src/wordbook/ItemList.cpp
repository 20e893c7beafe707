#include "wordbook/ItemList.h"

#include <algorithm>

#include "platform/automation.h"
#include "ui/UiPaint.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora {

using namespace platform;

namespace {

// Every list alive, for automation's `items` command.
std::vector<ItemList*>& liveLists() {
  static std::vector<ItemList*> lists;
  return lists;
}

ItemList* fromWindow(Hwnd w) { return reinterpret_cast<ItemList*>(getUserData(w)); }

// The rows of the list with that control id (a visible one first).
std::optional<automation::Items> itemsOf(int controlId) {
  ItemList* found = nullptr;
  for (ItemList* list : liveLists()) {
    if (getDlgCtrlId(list->window()) != controlId) continue;
    if (!found || isWindowVisible(list->window())) found = list;
  }
  if (!found) return std::nullopt;
  automation::Items items;
  items.selected = found->selectedIndex();
  items.rows.reserve(found->rowCount());
  for (int i = 0; i < found->rowCount(); ++i) items.rows.push_back(found->row(i)->itemText());
  return items;
}

}  // namespace

// The margin is one line of the text on either side (at most a quarter
// of the width), so a long text wraps clear of the page's edges.
void drawCentredText(gdi::Dc& dc, const Rect& area, std::u16string_view text) {
  const int margin = std::min(dc.font().height(), area.width() / 4);
  drawWrappedCentred(dc, text, {area.left + margin, area.top, area.right - margin, area.bottom}, dc.textColor());
}

ItemList::~ItemList() {
  auto& lists = liveLists();
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  if (isWindow(window_)) {
    setUserData(window_, 0);
    destroyWindow(window_);
  }
}

// The list window is visible from the start; the indicator shows only once
// the content is taller than the viewport.
Hwnd ItemList::create(Hwnd parent, const Rect& rect, int controlId) {
  if (!isClassRegistered(kClassName) && !registerClass({.name = kClassName, .proc = &ItemList::proc})) {
    return kNoWindow;
  }
  window_ = createWindow({.className = kClassName, .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                          .rect = rect, .parent = parent, .id = controlId});
  if (window_ == kNoWindow) return kNoWindow;
  setUserData(window_, reinterpret_cast<std::intptr_t>(this));
  indicator_.create(window_);
  liveLists().push_back(this);
  registerWithAutomation(controlId);
  onSize();
  return window_;
}

void ItemList::registerWithAutomation(int) { automation::addItemsProvider(&itemsOf); }

void ItemList::layout(const Rect& rect) { moveWindow(window_, rect, true); }

void ItemList::setIndicatorWidth(int width) {
  indicatorWidth_ = std::max(1, width);
  refresh(true);
}

void ItemList::setIndicatorColors(gdi::Color track, gdi::Color thumb) { indicator_.setColors(track, thumb); }

ListRow* ItemList::row(int index) const {
  if (index < 0 || index >= rowCount()) return nullptr;
  return rows_[index].get();
}

int ItemList::rowTop(int index) const {
  if (index < 0 || index >= rowCount()) return contentHeight_;
  return tops_[index];
}

int ItemList::maxScrollOffset() const { return std::max(0, contentHeight_ - viewport_.height); }

bool ItemList::indicatorShown() const { return getStyle(indicator_.window()) & WS_VISIBLE; }

void ItemList::setScrollOffset(int offset) {
  int clamped = std::clamp(offset, 0, maxScrollOffset());
  if (clamped == scrollOffset_) return;
  scrollOffset_ = clamped;
  updateVisibleRange();
  indicator_.setPosition(scrollOffset_);
  invalidateRect(window_, nullptr, false);
}

// Rows before `from` keep their tops; the rest follow one another from the
// end of row from - 1. The scroll offset stays inside the new content.
void ItemList::recomputeTops(int from) {
  tops_.resize(rows_.size());
  from = std::clamp(from, 0, rowCount());
  int top = from > 0 ? tops_[from - 1] + rows_[from - 1]->height() : 0;
  for (int i = from; i < rowCount(); ++i) {
    tops_[i] = top;
    top += rows_[i]->height();
  }
  contentHeight_ = top;
  scrollOffset_ = std::clamp(scrollOffset_, 0, maxScrollOffset());
  updateVisibleRange();
}

// The first and last rows that touch the viewport and how much of each is
// cut off, found by binary search over the row tops.
void ItemList::updateVisibleRange() {
  if (rows_.empty() || viewport_.height <= 0) {
    firstVisible_ = lastVisible_ = -1;
    firstHiddenTop_ = lastHiddenBottom_ = 0;
    return;
  }
  auto rowAt = [this](int y) {
    auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    return static_cast<int>(it - tops_.begin()) - 1;
  };
  firstVisible_ = std::max(0, rowAt(scrollOffset_));
  firstHiddenTop_ = scrollOffset_ - tops_[firstVisible_];
  int bottom = scrollOffset_ + viewport_.height;
  lastVisible_ = std::clamp(rowAt(bottom - 1), firstVisible_, rowCount() - 1);
  lastHiddenBottom_ = std::max(0, tops_[lastVisible_] + rows_[lastVisible_]->height() - bottom);
}

void ItemList::invalidateRow(int index) {
  if (index < firstVisible_ || index > lastVisible_ || index < 0) return;
  Rect r{0, tops_[index] - scrollOffset_, viewport_.width, tops_[index] - scrollOffset_ + rows_[index]->height()};
  invalidateRect(window_, &r, false);
}

void ItemList::refresh(bool recomputeIndicator) {
  bool tall = contentHeight_ > viewport_.height;
  if (recomputeIndicator) {
    indicator_.setRange(contentHeight_, viewport_.height);
    int width = std::min(indicatorWidth_, viewport_.width);
    moveWindow(indicator_.window(), {viewport_.width - width, 0, viewport_.width, viewport_.height}, false);
  }
  indicator_.setPosition(scrollOffset_);
  if (tall != indicatorShown()) showWindow(indicator_.window(), tall ? SW_SHOWNA : SW_HIDE);
  invalidateRect(window_, nullptr, false);
  invalidateRect(indicator_.window(), nullptr, false);
}

bool ItemList::insertRow(int index, std::unique_ptr<ListRow> row) {
  if (!row || rows_.size() >= kMaxRows) return false;
  index = std::clamp(index, 0, rowCount());
  rows_.insert(rows_.begin() + index, std::move(row));
  if (selected_ >= index) ++selected_;
  recomputeTops(index);
  return true;
}

// Appending touches no other row's top, and the visible range only changes
// while the end of the content is in view.
bool ItemList::appendRow(std::unique_ptr<ListRow> row) {
  if (!row || rows_.size() >= kMaxRows) return false;
  tops_.push_back(contentHeight_);
  contentHeight_ += row->height();
  rows_.push_back(std::move(row));
  if (rowCount() == 1 || lastVisible_ == rowCount() - 2 || firstVisible_ < 0) updateVisibleRange();
  return true;
}

void ItemList::deleteRows(int index, int count) {
  if (index < 0 || index >= rowCount() || count <= 0) return;
  count = std::min(count, rowCount() - index);
  rows_.erase(rows_.begin() + index, rows_.begin() + index + count);
  if (selected_ >= index + count) selected_ -= count;
  else if (selected_ >= index) selected_ = -1;
  recomputeTops(index);
}

void ItemList::deleteAllRows() {
  rows_.clear();
  tops_.clear();
  contentHeight_ = 0;
  scrollOffset_ = 0;
  selected_ = -1;
  updateVisibleRange();
}

int ItemList::hitTest(int y) const {
  if (firstVisible_ < 0 || y < 0 || y >= viewport_.height) return -1;
  int content = y + scrollOffset_;
  for (int i = firstVisible_; i <= lastVisible_; ++i) {
    if (content >= tops_[i] && content < tops_[i] + rows_[i]->height()) return i;
  }
  return -1;
}

void ItemList::penUpOnRow(int) {}

void ItemList::penDown(Point p) {
  lastPenY_ = p.y;
  moveCount_ = 0;
  dragging_ = false;
}

void ItemList::penUp(Point p) {
  if (!dragging_) {
    int index = hitTest(p.y);
    if (index >= 0) penUpOnRow(index);
  }
  moveCount_ = 0;
  dragging_ = false;
}

// Odd move events are skipped; each even one scrolls by the pen's movement
// since the last one used (the content follows the pen).
void ItemList::penMove(Point p) {
  ++moveCount_;
  if (moveCount_ % 2 == 1) return;
  int delta = lastPenY_ - p.y;
  lastPenY_ = p.y;
  dragging_ = true;
  setScrollOffset(scrollOffset_ + delta);
}

void ItemList::keyPress(unsigned) {}

void ItemList::indicatorMoved(int offset) { setScrollOffset(offset); }

// Rows from the first to the last visible one, each clipped to its own
// rectangle, then white below the last row.
void ItemList::drawRows(gdi::Surface& buffer) {
  int width = viewport_.width - (indicatorShown() ? std::min(indicatorWidth_, viewport_.width) : 0);
  int y = -firstHiddenTop_;
  for (int i = firstVisible_; i >= 0 && i <= lastVisible_; ++i) {
    Rect r{0, y, width, y + rows_[i]->height()};
    gdi::Dc dc(buffer, {0, 0}, r.intersect(buffer.bounds()));
    rows_[i]->draw(dc, r);
    y = r.bottom;
  }
  gdi::Dc rest(buffer, {0, 0}, buffer.bounds());
  if (y < viewport_.height) rest.fillRect({0, std::max(0, y), viewport_.width, viewport_.height}, gdi::kWhite);
}

void ItemList::drawEmpty(gdi::Surface& buffer) {
  gdi::Dc dc(buffer, {0, 0}, buffer.bounds());
  dc.fillRect(buffer.bounds(), gdi::kWhite);
  drawCentredText(dc, buffer.bounds(), emptyText_);
}

void ItemList::paint() {
  PaintScope ps(window_);
  if (viewport_.width <= 0 || viewport_.height <= 0) return;
  if (buffer_.size() != viewport_) buffer_ = gdi::Surface(viewport_.width, viewport_.height, gdi::kWhite);
  if (buffer_.empty()) return;
  if (rows_.empty()) drawEmpty(buffer_);
  else drawRows(buffer_);
  ps.dc().copyFrom(buffer_, buffer_.bounds(), {0, 0});
}

void ItemList::onSize() {
  Rect c = getClientRect(window_);
  viewport_ = {c.width(), c.height()};
  scrollOffset_ = std::clamp(scrollOffset_, 0, maxScrollOffset());
  updateVisibleRange();
  refresh(true);
}

LResult ItemList::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      onSize();
      return 0;
    case WM_LBUTTONDOWN:
      setFocus(window_);
      penDown(pointFromLParam(lParam));
      return 0;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) penMove(pointFromLParam(lParam));
      return 0;
    case WM_LBUTTONUP:
      penUp(pointFromLParam(lParam));
      return 0;
    case WM_KEYDOWN:
      keyPress(static_cast<unsigned>(wParam));
      return 0;
    default:
      break;
  }
  if (msg == UM_LIST_SCROLLED) {
    indicatorMoved(static_cast<int>(wParam));
    return 0;
  }
  return defWindowProc(window_, msg, wParam, lParam);
}

LResult ItemList::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  ItemList* self = fromWindow(w);
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  return self->handle(msg, wParam, lParam);
}

}  // namespace lexora
