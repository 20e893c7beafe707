/*
 * Builds an edit control inside a painted container and subclasses both, keeping the object's
 * address in each window's user data so that the static procedures can find it. Messages for the
 * edit pass through handleEdit, which steps in on focus, taps and pasting and hands the rest to
 * the control's previous procedure. The handles double as state: create sets them, and each
 * window's WM_NCDESTROY sets its own back to kNoWindow, after which layout and the text calls do
 * nothing.
 */
#include "ui/FramedEdit.h"

#include "platform/controls.h"
#include "platform/shell.h"
#include "ui/TextMenu.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;
using namespace platform::controls;

namespace {
constexpr int kEditId = 1;
constexpr gdi::Color kFrameColor = gdi::rgb(170, 190, 209);
}  // namespace

// White, with a 2-pixel frame along the four edges of the client area.
void paintEditFrame(Hwnd window) {
  PaintScope scope(window);
  Rect client = getClientRect(window);
  scope.dc().fillRect(client, gdi::kWhite);
  scope.dc().frameRect(client, kFrameColor, 2);
}

FramedEdit::~FramedEdit() {
  // Destroying the container takes the child edit with it. The members still exist at this point,
  // so the WM_NCDESTROY handlers can write to them.
  if (isWindow(container_)) destroyWindow(container_);
}

// The container, then the edit inside it; when the edit cannot be made the
// container goes again and nothing is kept.
Hwnd FramedEdit::create(Hwnd owner, const Rect& rect, int controlId, bool singleLine) {
  if (container_ != kNoWindow) return kNoWindow;
  Hwnd box = createWindow({.className = kStaticClass, .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, .rect = rect,
                           .parent = owner, .id = controlId});
  if (box == kNoWindow) return kNoWindow;
  std::uint32_t style = WS_CHILD | WS_VISIBLE | (singleLine ? ES_AUTOHSCROLL : ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL);
  Hwnd edit = createWindow({.className = kEditClass, .style = style, .rect = {}, .parent = box, .id = kEditId});
  if (edit == kNoWindow) {
    destroyWindow(box);
    return kNoWindow;
  }
  container_ = box;
  edit_ = edit;
  owner_ = owner;
  // The address goes in before the procedures are swapped, because a message that finds none is
  // sent to defWindowProc instead of the control's own procedure.
  setUserData(box, reinterpret_cast<std::intptr_t>(this));
  setUserData(edit, reinterpret_cast<std::intptr_t>(this));
  previousContainer_ = setWindowProc(box, &FramedEdit::containerProc);
  previousEdit_ = setWindowProc(edit, &FramedEdit::editProc);
  sendMessage(edit, EM_SETLIMITTEXT, kEditLimit, 0);
  // The edit was created with an empty rectangle and gets its real place here.
  layout(rect);
  return box;
}

void FramedEdit::layout(const Rect& rect) {
  if (container_ == kNoWindow) return;
  moveWindow(container_, rect, true);
  Rect c = getClientRect(container_);
  Rect inner = boxAt(2, 2, c.width() - 4, c.height() - 4);
  // With a client height of 30 and an inner height of 20 the edit starts at 6 and is 18 high,
  // leaving 6 below. A changed inner height shows only at the next layout.
  if (innerHeight_ > 0) inner = boxAt(2, (c.height() - innerHeight_) / 2 + 1, c.width() - 4, innerHeight_ - 2);
  moveWindow(edit_, inner, true);
}

std::u16string FramedEdit::getText() const {
  if (edit_ == kNoWindow) return {};
  return std::u16string(cutUnits(getWindowText(edit_), kTextUnits));
}

void FramedEdit::setText(std::u16string_view text) {
  if (edit_ != kNoWindow) setWindowText(edit_, text);
}

void FramedEdit::setPassword(bool on) {
  if (edit_ != kNoWindow) sendMessage(edit_, EM_SETPASSWORDCHAR, on ? u'*' : 0, 0);
}

void FramedEdit::setReadOnly(bool on) {
  if (edit_ != kNoWindow) sendMessage(edit_, EM_SETREADONLY, on ? 1 : 0, 0);
}

// Reads the window's own style bit, which EM_SETREADONLY changes, so there is no separate flag to
// keep in step.
bool FramedEdit::readOnly() const { return (getStyle(edit_) & ES_READONLY) != 0; }

// A tap goes to the edit as usual (caret, selection), and the first tap
// after the box gained the focus then selects everything. A hold opens the
// text menu where the pen is.
LResult FramedEdit::penDown(WParam wParam, LParam lParam) {
  // A local copy, because edit_ becomes kNoWindow if the control is destroyed during one of the
  // calls below.
  Hwnd edit = edit_;
  setFocus(edit);
  // A hold returns with selectAllOnTap_ untouched, so the next plain tap can still select
  // everything.
  if (shell::recognizeGesture(edit, pointFromLParam(lParam)) == shell::Gesture::Hold) {
    openMenu(pointFromLParam(lParam));
    return 0;
  }
  LResult r = callWindowProc(previousEdit_, edit, WM_LBUTTONDOWN, wParam, lParam);
  if (selectAllOnTap_ && isWindow(edit)) {
    selectAllOnTap_ = false;
    // Comes after the control's own handling of the tap, which places the caret and would drop a
    // selection made earlier.
    sendMessage(edit, EM_SETSEL, 0, static_cast<LParam>(-1));
  }
  return r;
}

void FramedEdit::openMenu(Point client) {
  TextMenuEnables state = textMenuEnablesOf(edit_, true);
  int command = trackTextMenu(edit_, clientToScreen(edit_, client), state);
  // Paste is kept apart from the common commands so that it gets the length cut and the read-only
  // test of paste().
  if (command == TEXT_PASTE) {
    if (state.paste) paste();
    return;
  }
  runCommonTextCommand(edit_, command);
}

// The clipboard's text, cut to 1023 characters when it has 1024 or more,
// replaces the selection. A read-only box takes nothing.
void FramedEdit::paste() {
  if (readOnly()) return;
  std::optional<std::u16string> text = clipboardText();
  if (!text || text->empty()) return;
  replaceSelection(edit_, cutUnits(*text, kTextUnits));
}

LResult FramedEdit::handleEdit(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    // When the setFocus in penDown brings the focus, this runs before that tap reaches its own
    // test, so the same tap selects the text.
    case WM_SETFOCUS: selectAllOnTap_ = true; break;
    case WM_SETTEXT:
      if (readOnly()) shell::showInputPanel(false);
      break;
    case WM_LBUTTONDOWN: return penDown(wParam, lParam);
    case WM_PASTE: paste(); return 0;  // Ctrl+V follows the menu's paste rule
    default: break;
  }
  return callWindowProc(previousEdit_, edit_, msg, wParam, lParam);
}

LResult FramedEdit::editProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<FramedEdit*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // Saved first so that the control still receives its last message after the object has been
    // detached from the window.
    WndProc previous = self->previousEdit_;
    self->edit_ = kNoWindow;
    setUserData(w, 0);
    return callWindowProc(previous, w, msg, wParam, lParam);
  }
  return self->handleEdit(msg, wParam, lParam);
}

LResult FramedEdit::containerProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<FramedEdit*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  WndProc previous = self->previousContainer_;
  switch (msg) {
    // Reports the background as erased, since WM_PAINT fills the whole client area and a separate
    // erase would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paintEditFrame(w); return 0;
    case WM_NCDESTROY:
      self->container_ = kNoWindow;
      setUserData(w, 0);
      break;
    default: break;
  }
  return callWindowProc(previous, w, msg, wParam, lParam);
}

}  // namespace lexora
