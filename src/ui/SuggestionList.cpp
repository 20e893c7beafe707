/*
 * Shows suggestions in a list box inside a framed container and tells the owner which one the user
 * stays on. Both windows are subclassed: handleList catches the keys that leave the list or mean
 * Enter, and handleContainer receives the list's selection notices. A new selection starts a timer
 * on the container, and when it runs out settled counts the use and notifies the owner. The owner
 * gets WM_COMMAND under the control id given to create, as from an ordinary control.
 */
#include "ui/SuggestionList.h"

#include <string>

#include "files/UsageStats.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "ui/UiMessages.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;
using namespace platform::controls;

namespace {
constexpr int kListId = 1;
constexpr std::uintptr_t kSettleTimer = 1;
constexpr gdi::Color kFrameColor = gdi::rgb(201, 219, 235);
// The list inside its framed container.
constexpr int kInsetLeft = 1;
constexpr int kInsetRight = 1;

bool isMovementKey(WParam vk) {
  return vk == VK_RETURN || vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN;
}
}  // namespace

SuggestionList::~SuggestionList() {
  if (isWindow(container_)) destroyWindow(container_);
}

// The container, then the list inside it (scroll bar always shown, exact
// height, selection notices); when the list cannot be made nothing is kept.
Hwnd SuggestionList::create(Hwnd owner, const Rect& rect, int controlId) {
  if (container_ != kNoWindow) return kNoWindow;
  Hwnd box = createWindow({.className = kStaticClass, .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, .rect = rect,
                           .parent = owner, .id = controlId});
  if (box == kNoWindow) return kNoWindow;
  // LBS_NOTIFY makes the list send LBN_SELCHANGE to its parent, the container; without it no
  // selection would ever settle.
  std::uint32_t style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL;
  Hwnd list = createWindow({.className = kListBoxClass, .style = style, .parent = box, .id = kListId});
  if (list == kNoWindow) {
    destroyWindow(box);
    return kNoWindow;
  }
  container_ = box;
  list_ = list;
  owner_ = owner;
  controlId_ = controlId;
  // Set before the procedures are swapped, since both look the object up here.
  setUserData(box, reinterpret_cast<std::intptr_t>(this));
  setUserData(list, reinterpret_cast<std::intptr_t>(this));
  previousContainer_ = setWindowProc(box, &SuggestionList::containerProc);
  previousList_ = setWindowProc(list, &SuggestionList::listProc);
  font_ = listFont();
  // The list is given the address of the member, so font_ must be filled first and stay in place
  // while the window lives; the destructor destroys the window before the members go.
  sendMessage(list_, WM_SETFONT, reinterpret_cast<WParam>(&font_), 1);
  layout(rect);
  return box;
}

// The list has 30 % of a narrow page: a font a little smaller than the
// system's (10 pixels at 96 dpi) and thin insets let a word of ten letters
// or four Chinese characters show whole on both screen classes.
gdi::Font SuggestionList::listFont() { return gdi::Font((10 * device::logicalDpi() + 48) / 96, gdi::Weight::Normal); }

int SuggestionList::textWidth() const {
  if (list_ == kNoWindow) return 0;
  return getClientRect(list_).width() - scrollBarWidth() - kListTextInsetLeft - kListTextInsetRight;
}

void SuggestionList::layout(const Rect& rect) {
  if (container_ == kNoWindow) return;
  moveWindow(container_, rect, true);
  // The insets keep the list off the frame that paintContainer draws one pixel wide. In a
  // container of 100 x 80 the list is 98 x 76 at (1, 2).
  moveWindow(list_, boxAt(kInsetLeft, 2, rect.width() - kInsetLeft - kInsetRight, rect.height() - 4), true);
}

void SuggestionList::addString(std::u16string_view text) {
  if (list_ == kNoWindow) return;
  // A string view need not end in a zero, which LB_ADDSTRING expects, so the text is copied. The
  // copy lives until sendMessage has returned.
  std::u16string item(text);
  sendMessage(list_, LB_ADDSTRING, 0, reinterpret_cast<LParam>(item.c_str()));
}

void SuggestionList::reset() {
  if (list_ == kNoWindow) return;
  sendMessage(list_, LB_RESETCONTENT, 0, 0);
  remembered_ = -1;
}

int SuggestionList::currentSelection() const {
  if (list_ == kNoWindow) return -1;
  // LB_GETCURSEL answers -1 when no row is selected, the same value as for a missing list.
  return static_cast<int>(sendMessage(list_, LB_GETCURSEL, 0, 0));
}

// An error answer is negative and counts as empty too.
bool SuggestionList::empty() const { return sendMessage(list_, LB_GETCOUNT, 0, 0) <= 0; }

// The selection has stayed put for 200 ms: one suggestion use, and the owner
// shows the chosen entry.
void SuggestionList::settled() {
  programStats().increment(StatCounter::Suggest);
  // Sent and not posted: the owner has dealt with the entry before this returns. The container
  // stands in for the control, so its handle goes along and not the inner list's.
  sendMessage(owner_, WM_COMMAND, makeWParam(static_cast<unsigned>(controlId_), kSelectionSettled),
              static_cast<LParam>(container_));
}

void SuggestionList::paintContainer() {
  PaintScope scope(container_);
  Rect client = getClientRect(container_);
  scope.dc().fillRect(client, gdi::kWhite);
  scope.dc().frameRect(client, kFrameColor, 1);
}

LResult SuggestionList::handleContainer(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paintContainer(); return 0;
    case WM_COMMAND:
      if (loWord(wParam) != kListId || hiWord(wParam) != LBN_SELCHANGE) break;
      remembered_ = currentSelection();
      // Each further change starts the wait again, so running down the list with the arrow key
      // counts one use, for the row where it stops.
      setOneShotTimer(container_, kSettleTimer, kSettleMs);
      return 0;
    case WM_TIMER:
      if (wParam != kSettleTimer) break;
      settled();
      return 0;
    default: break;
  }
  return callWindowProc(previousContainer_, container_, msg, wParam, lParam);
}

LResult SuggestionList::handleList(std::uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_KEYDOWN && wParam == VK_TAB) {
    postMessage(owner_, UM_MOVE_FOCUS, tabDirection(isKeyDown(VK_SHIFT)), 0);
    return 0;
  }
  if (msg == WM_CHAR && wParam == u'\t') return 0;
  // Up from the first row goes back to the search box.
  if (msg == WM_KEYDOWN && wParam == VK_UP && !empty() && currentSelection() <= 0) {
    postMessage(owner_, UM_MOVE_FOCUS, FOCUS_SEARCH_BOX, 0);
    return 0;
  }
  // Enter is held back here only as a key press. Its WM_CHAR comes separately, so the owner hears
  // of Enter even when the list is empty.
  if (msg == WM_KEYDOWN && isMovementKey(wParam) && empty()) return 0;
  if (msg == WM_CHAR && wParam == u'\r') {
    sendMessage(owner_, WM_COMMAND, makeWParam(static_cast<unsigned>(controlId_), kEnterTyped), 0);
    return 0;
  }
  return callWindowProc(previousList_, list_, msg, wParam, lParam);
}

LResult SuggestionList::containerProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<SuggestionList*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  if (msg != WM_NCDESTROY) return self->handleContainer(msg, wParam, lParam);
  // The original procedure still has to see the window's last message. The cleared handle and user
  // data keep later calls and messages away from the destroyed window.
  WndProc previous = self->previousContainer_;
  self->container_ = kNoWindow;
  setUserData(w, 0);
  return callWindowProc(previous, w, msg, wParam, lParam);
}

LResult SuggestionList::listProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<SuggestionList*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  if (msg != WM_NCDESTROY) return self->handleList(msg, wParam, lParam);
  WndProc previous = self->previousList_;
  self->list_ = kNoWindow;
  setUserData(w, 0);
  return callWindowProc(previous, w, msg, wParam, lParam);
}

}  // namespace lexora
