/*
 * Combines an edit, a picture button and a framed container into one search field by subclassing
 * all three windows. Their procedures find the object through the window's user data and pass
 * messages to handleEdit, handleButton and handleContainer. Text changes reach the container as
 * EN_CHANGE and go to the owner after a pause, while Enter is reported without one. Pasting, from
 * the menu or by WM_PASTE, runs through pastedQuery. create must come first, since the other calls
 * need its windows.
 */
#include "ui/SearchBox.h"

#include "platform/controls.h"
#include "platform/device.h"
#include "platform/image.h"
#include "platform/shell.h"
#include "ui/FramedEdit.h"
#include "ui/TextMenu.h"
#include "ui/UiMessages.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;
using namespace platform::controls;

namespace {
constexpr int kButtonId = 1;
constexpr int kEditId = 2;
constexpr std::uintptr_t kSettleTimer = 1;

// The margin of the button picture: 1 pixel on screens up to 320 wide.
int buttonMargin() { return device::screenWidth() <= 320 ? 1 : 2; }
}  // namespace

SearchBox::~SearchBox() {
  if (isWindow(container_)) destroyWindow(container_);
}

// The container, then the button and the multi-line edit inside it; when a
// child cannot be made the container goes again and nothing is kept.
Hwnd SearchBox::create(Hwnd owner, const Rect& rect, int controlId) {
  // One set of windows at a time; once the container is destroyed, forget clears the handle and
  // create works again.
  if (container_ != kNoWindow) return kNoWindow;
  Hwnd box = createWindow({.className = kStaticClass, .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, .rect = rect,
                           .parent = owner, .id = controlId});
  if (box == kNoWindow) return kNoWindow;
  Hwnd button = createWindow({.className = kStaticClass, .style = WS_CHILD | WS_VISIBLE, .parent = box, .id = kButtonId});
  Hwnd edit = createWindow({.className = kEditClass, .style = WS_CHILD | WS_VISIBLE | ES_MULTILINE, .parent = box,
                            .id = kEditId});
  if (button == kNoWindow || edit == kNoWindow) {
    // Destroying the container takes along whichever child was made. No member has been set yet,
    // so the object stays as it was.
    destroyWindow(box);
    return kNoWindow;
  }
  container_ = box;
  button_ = button;
  edit_ = edit;
  owner_ = owner;
  // The user data must be in place before the procedures are swapped: each of them looks the
  // object up there and falls back to the default handling without it.
  for (Hwnd w : {box, button, edit}) setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previousContainer_ = setWindowProc(box, &SearchBox::containerProc);
  previousButton_ = setWindowProc(button, &SearchBox::buttonProc);
  previousEdit_ = setWindowProc(edit, &SearchBox::editProc);
  // Bounds what is typed; pasted text is cut to the same length in pastedQuery.
  sendMessage(edit, EM_SETLIMITTEXT, kEditLimit, 0);
  layout(rect);
  return box;
}

void SearchBox::loadButtonPicture(std::u16string_view path) {
  if (button_ == kNoWindow) return;
  // An empty path removes the picture and leaves the button white.
  buttonPicture_ = path.empty() ? nullptr : image::loadFile(path);
  invalidateRect(button_, nullptr, false);
}

void SearchBox::layout(const Rect& rect) {
  if (container_ == kNoWindow) return;
  moveWindow(container_, rect, true);
  int w = rect.width();
  // The button is a square as high as the box less a pixel above and below. A box of 200 x 24
  // gives a side of 22, an edit 176 wide at x = 1 and the button at x = 176. A height of 2 or less
  // gives 0 instead of a negative size.
  int side = rect.height() > 2 ? rect.height() - 2 : 0;
  moveWindow(edit_, boxAt(1, 1, w - 2 - side, side), true);
  moveWindow(button_, boxAt(w - 2 - side, 1, side, side), true);
}

std::u16string SearchBox::getText() const {
  if (edit_ == kNoWindow) return {};
  // One less than the edit's own limit: a query of 1024 characters comes back without its last
  // one.
  return std::u16string(cutUnits(getWindowText(edit_), kTextUnits));
}

void SearchBox::setText(std::u16string_view text) {
  if (edit_ != kNoWindow) setWindowText(edit_, text);
}

void SearchBox::select(int start, int end) {
  if (edit_ != kNoWindow) sendMessage(edit_, EM_SETSEL, static_cast<WParam>(start), end);
}

std::u16string SearchBox::pastedQuery(std::u16string_view clip) {
  // For "\r\nhello\r\nworld" first is 2, the rest is "hello\r\nworld", cut is 5 and the result is
  // "hello". A clipboard of nothing but line breaks gives an empty string.
  std::size_t first = clip.find_first_not_of(u"\r\n");
  if (first == std::u16string_view::npos) return {};
  clip.remove_prefix(first);
  std::size_t cut = clip.find(u"\r\n");
  if (cut == std::u16string_view::npos) cut = clip.find(u'\n');
  if (cut != std::u16string_view::npos) clip = clip.substr(0, cut);
  return std::u16string(cutUnits(clip, kEditLimit));
}

// Posted and not sent, so the edit or button finishes its own message before the owner reacts.
void SearchBox::tellOwner(std::uint32_t msg) { postMessage(owner_, msg, 0, 0); }

// A tap goes to the edit as usual; a hold opens the text menu where the pen is.
LResult SearchBox::penDown(WParam wParam, LParam lParam) {
  Hwnd edit = edit_;
  // Taking the focus selects the whole text through WM_SETFOCUS in handleEdit. A tap then passes
  // the press on and the edit sets its caret; a hold keeps the press back, so the selection is
  // still there for the menu's commands.
  setFocus(edit);
  if (shell::recognizeGesture(edit, pointFromLParam(lParam)) == shell::Gesture::Hold) {
    openMenu(pointFromLParam(lParam));
    return 0;
  }
  return callWindowProc(previousEdit_, edit, WM_LBUTTONDOWN, wParam, lParam);
}

void SearchBox::openMenu(Point client) {
  // What is allowed is read before the menu opens, and runCommand tests paste against this same
  // state.
  TextMenuEnables state = textMenuEnablesOf(edit_, false);
  int command = trackTextMenu(edit_, clientToScreen(edit_, client), state);
  runCommand(command, state);
  // The edit may be gone by the time the menu has closed and the command has run.
  if (isWindow(edit_)) setFocus(edit_);
}

// Clear and undo also tell the owner at once that the query changed.
void SearchBox::runCommand(int command, const TextMenuEnables& state) {
  // Paste is kept apart from the common commands because it must cut the clipboard to one line.
  if (command == TEXT_PASTE) {
    if (state.paste) paste();
    return;
  }
  if (!runCommonTextCommand(edit_, command)) return;
  if (command == TEXT_CLEAR || command == TEXT_UNDO) tellOwner(UM_QUERY_EDITED);
}

void SearchBox::paste() {
  std::optional<std::u16string> text = clipboardText();
  if (!text || text->empty()) return;
  replaceSelection(edit_, pastedQuery(*text));
}

// White under the magnifier picture, which keeps a margin of 1 or 2 pixels.
void SearchBox::paintButton() {
  PaintScope scope(button_);
  Rect client = getClientRect(button_);
  scope.dc().fillRect(client, gdi::kWhite);
  // A button of 22 x 22 shows its picture at 20 x 20 on a screen 320 wide and at 18 x 18 on a
  // wider one.
  int m = buttonMargin();
  stretchPicture(scope.dc(), buttonPicture_.get(), {client.left + m, client.top + m, client.right - m, client.bottom - m});
}

LResult SearchBox::handleEdit(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_SETFOCUS: {
      LResult r = callWindowProc(previousEdit_, edit_, msg, wParam, lParam);
      // After the edit's own handling, 0 to -1 selects everything, so that typing replaces the old
      // query.
      sendMessage(edit_, EM_SETSEL, 0, static_cast<LParam>(-1));
      return r;
    }
    case WM_KEYDOWN:
      // Tab moves the focus on instead of typing into the query; Down goes
      // into the suggestion list.
      if (wParam == VK_TAB) {
        // The key press is not passed on. Its WM_CHAR arrives as a message of its own and is
        // dropped below.
        postMessage(owner_, UM_MOVE_FOCUS, tabDirection(isKeyDown(VK_SHIFT)), 0);
        return 0;
      }
      if (wParam == VK_DOWN) {
        postMessage(owner_, UM_MOVE_FOCUS, FOCUS_LIST, 0);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == u'\t') return 0;  // the Tab key's character
      // Enter searches instead of breaking the line; so does the line feed
      // that Ctrl+Enter types, which would otherwise split the query.
      if (wParam != u'\r' && wParam != u'\n') break;
      tellOwner(UM_QUERY_ONLINE);
      return 0;
    case WM_LBUTTONDOWN: return penDown(wParam, lParam);
    case WM_PASTE: paste(); return 0;  // Ctrl+V follows the menu's paste rule
    default: break;
  }
  return callWindowProc(previousEdit_, edit_, msg, wParam, lParam);
}

// Every change of the text restarts the settle timer.
LResult SearchBox::handleContainer(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paintEditFrame(container_); return 0;
    case WM_COMMAND:
      if (loWord(wParam) == kEditId && hiWord(wParam) == EN_CHANGE) {
        // The same timer id is used again, so each change starts the wait over: changes at 0, 100
        // and 250 ms give one message at 450 ms.
        setOneShotTimer(container_, kSettleTimer, kSettleMs);
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam != kSettleTimer) break;
      tellOwner(UM_QUERY_EDITED);
      return 0;
    default: break;
  }
  return callWindowProc(previousContainer_, container_, msg, wParam, lParam);
}

LResult SearchBox::handleButton(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paintButton(); return 0;
    case WM_LBUTTONDOWN: tellOwner(UM_QUERY_ONLINE); return 0;
    default: break;
  }
  return callWindowProc(previousButton_, button_, msg, wParam, lParam);
}

// Forgets a window of the box once the platform destroys it.
void SearchBox::forget(Hwnd window) {
  // With the user data cleared, a late message gets the default handling and no longer reaches the
  // object. The handle is cleared too, so later calls and the destructor leave the dead window
  // alone.
  setUserData(window, 0);
  if (window == container_) container_ = kNoWindow;
  if (window == edit_) edit_ = kNoWindow;
  if (window == button_) button_ = kNoWindow;
}

LResult SearchBox::containerProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<SearchBox*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  if (msg != WM_NCDESTROY) return self->handleContainer(msg, wParam, lParam);
  // WM_NCDESTROY is a window's last message, and the original procedure must still see it. It is
  // called with w because forget has already cleared the member.
  WndProc previous = self->previousContainer_;
  self->forget(w);
  return callWindowProc(previous, w, msg, wParam, lParam);
}

LResult SearchBox::editProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<SearchBox*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  if (msg != WM_NCDESTROY) return self->handleEdit(msg, wParam, lParam);
  WndProc previous = self->previousEdit_;
  self->forget(w);
  return callWindowProc(previous, w, msg, wParam, lParam);
}

LResult SearchBox::buttonProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<SearchBox*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  if (msg != WM_NCDESTROY) return self->handleButton(msg, wParam, lParam);
  WndProc previous = self->previousButton_;
  self->forget(w);
  return callWindowProc(previous, w, msg, wParam, lParam);
}

}  // namespace lexora
