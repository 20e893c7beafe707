// Modal dialogs: windows made from templates, the nested loop that serves
// them, the default handling of close and OK / Cancel, dialog units and the
// full-screen set-up.
#include "platform/dialog.h"

#include <algorithm>
#include <map>

#include "platform/controls.h"
#include "platform/dialog_internal.h"
#include "platform/display.h"
#include "platform/menubar.h"
#include "platform/shell.h"

namespace platform::dialog {
namespace {

struct Running {
  DlgProc proc = nullptr;
  bool ended = false;
  int result = 0;
};

std::map<Hwnd, Running>& running() {
  static std::map<Hwnd, Running> r;
  return r;
}
std::vector<Hwnd>& stack() {
  static std::vector<Hwnd> s;
  return s;
}

// Negative menu ids the program never uses: the dialogs' own bars.
constexpr int kDoneMenuId = -32001;
constexpr int kEmptyMenuId = -32002;

// What a dialog does with what its procedure left alone.
LResult defaultHandling(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  switch (msg) {
    case WM_CLOSE:
      sendMessage(h, WM_COMMAND, static_cast<WParam>(IDCANCEL), 0);
      return 0;
    case WM_COMMAND:
      if (loWord(w) == IDOK || loWord(w) == IDCANCEL) endDialog(h, static_cast<int>(loWord(w)));
      return 0;
    case WM_INITDIALOG:
      return 1;
    default:
      return defWindowProc(h, msg, w, l);
  }
}

LResult dialogWndProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  auto it = running().find(h);
  if (it != running().end() && it->second.proc != nullptr) {
    LResult r = it->second.proc(h, msg, w, l);
    if (r != 0 && msg != WM_NCDESTROY && msg != WM_DESTROY) return r;
  }
  return defaultHandling(h, msg, w, l);
}

bool registerDialogClass() {
  return isClassRegistered(kDialogClass) ||
         registerClass({.name = kDialogClass, .proc = dialogWndProc, .background = 0xFFFFFF});
}

// The box: centred in the work area (between the task bar and the
// soft-key bar) when the template gives no place.
Rect boxRect(const resource::Dialog& tpl) {
  Rect px = mapDialogRect({tpl.x, tpl.y, tpl.x + tpl.cx, tpl.y + tpl.cy});
  Rect desk = desktopArea();
  if (tpl.x == 0 && tpl.y == 0) {
    const Rect work = menubar::workArea();
    int left = work.left + std::max(0, (work.width() - px.width()) / 2);
    int top = work.top + std::max(0, (work.height() - px.height()) / 2);
    return {left, top, left + px.width(), top + px.height()};
  }
  return px.offset(desk.left, desk.top);
}

Hwnd makeControls(Hwnd dialog, const resource::Dialog& tpl) {
  Hwnd firstTab = kNoWindow;
  for (const resource::DialogControl& c : tpl.controls) {
    Hwnd w = createWindow({.className = c.className,
                           .text = c.text,
                           .style = WS_CHILD | WS_VISIBLE | c.style,
                           .rect = mapDialogRect({c.x, c.y, c.x + c.cx, c.y + c.cy}),
                           .parent = dialog,
                           .id = c.id});
    if (w != kNoWindow && firstTab == kNoWindow && (c.style & WS_TABSTOP)) firstTab = w;
  }
  return firstTab;
}

// The focusable controls of a dialog in template order (children are kept
// topmost first, so the list is reversed).
std::vector<Hwnd> tabStops(Hwnd dialog) {
  std::vector<Hwnd> out;
  for (Hwnd c : getChildren(dialog))
    if ((getStyle(c) & WS_TABSTOP) && isWindowVisible(c) && isWindowEnabled(c)) out.insert(out.begin(), c);
  return out;
}

void moveFocus(Hwnd dialog, bool back) {
  std::vector<Hwnd> stops = tabStops(dialog);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), getFocus());
  std::ptrdiff_t n = static_cast<std::ptrdiff_t>(stops.size());
  std::ptrdiff_t i = it == stops.end() ? (back ? n - 1 : 0) : ((it - stops.begin()) + (back ? n - 1 : 1)) % n;
  setFocus(stops[static_cast<std::size_t>(i)]);
}

// Keys the dialog itself takes: Escape closes it, Tab walks the controls.
bool dialogKey(Hwnd dialog, const Msg& m) {
  if (m.message != WM_KEYDOWN) return false;
  if (m.wParam == VK_ESCAPE) {
    sendMessage(dialog, WM_CLOSE, 0, 0);
    return true;
  }
  if (m.wParam == VK_TAB) {
    moveFocus(dialog, isKeyDown(VK_SHIFT));
    return true;
  }
  return false;
}

void serve(Hwnd dialog) {
  Msg m;
  for (;;) {
    auto it = running().find(dialog);
    if (it == running().end() || it->second.ended || !isWindow(dialog)) return;
    if (!getMessage(m)) {
      postQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (dialogKey(dialog, m)) continue;
    translateMessage(m);
    dispatchMessage(m);
  }
}

}  // namespace

Size baseUnits() {
  gdi::Font font = gdi::systemFont();
  int sum = 0;
  for (char c = 'A'; c <= 'Z'; ++c) sum += font.advance(static_cast<char32_t>(c)) + font.advance(static_cast<char32_t>(c + 32));
  return {std::max(1, (sum / 26 + 1) / 2), std::max(1, font.height())};
}

Rect mapDialogRect(const Rect& du) {
  Size b = baseUnits();
  auto x = [&](int v) { return v * b.width / 4; };
  auto y = [&](int v) { return v * b.height / 8; };
  return {x(du.left), y(du.top), x(du.right), y(du.bottom)};
}

int runModal(const resource::Dialog& tpl, Hwnd owner, DlgProc proc, LParam initParam) {
  if (!registerDialogClass()) return -1;
  Hwnd top = owner != kNoWindow ? getTopLevel(owner) : kNoWindow;
  Hwnd dialog = createWindow({.className = kDialogClass, .text = tpl.caption, .style = WS_POPUP,
                              .rect = boxRect(tpl), .parent = top});
  if (dialog == kNoWindow) return -1;
  running()[dialog].proc = proc;
  stack().push_back(dialog);
  Hwnd focusBefore = getFocus();
  bool ownerWasEnabled = top != kNoWindow && enableWindow(top, false) == false;
  Hwnd firstTab = makeControls(dialog, tpl);
  LResult focusIt = sendMessage(dialog, WM_INITDIALOG, static_cast<WParam>(firstTab), initParam);
  if (isWindow(dialog) && !running()[dialog].ended) {
    showWindow(dialog, SW_SHOW);
    setActiveWindow(dialog);
    if (focusIt != 0 && firstTab != kNoWindow) setFocus(firstTab);
    // Keys go to the dialog, never to the disabled window below it.
    if (isWindow(dialog) && getTopLevel(getFocus()) != dialog) setFocus(dialog);
    serve(dialog);
  }
  int result = running()[dialog].ended ? running()[dialog].result : 0;
  running().erase(dialog);
  stack().erase(std::remove(stack().begin(), stack().end(), dialog), stack().end());
  destroyWindow(dialog);
  if (ownerWasEnabled && isWindow(top)) {
    enableWindow(top, true);
    setActiveWindow(top);
  }
  // The owner gets back the focus it had, unless something took it since.
  Hwnd now = getFocus();
  if ((now == kNoWindow || !isWindow(now)) && isWindowVisible(focusBefore)) setFocus(focusBefore);
  return result;
}

int dialogBox(int templateId, Hwnd owner, DlgProc proc, LParam initParam) {
  const resource::Dialog* tpl = resource::findDialog(templateId);
  return tpl == nullptr ? -1 : runModal(*tpl, owner, proc, initParam);
}

// The loop is woken with an empty message, in case the end comes from a
// queued call rather than from a message.
bool endDialog(Hwnd dialog, int result) {
  auto it = running().find(dialog);
  if (it == running().end()) return false;
  it->second.ended = true;
  it->second.result = result;
  postMessage(dialog, WM_NULL, 0, 0);
  return true;
}

Hwnd activeDialog() { return stack().empty() ? kNoWindow : stack().back(); }

Hwnd makeDialogBar(Hwnd dialog, bool doneKey) {
  static bool registered = false;
  if (!registered || resource::findMenu(kDoneMenuId) == nullptr) {
    resource::registerMenu({.id = kDoneMenuId, .items = {{.command = IDOK, .text = u"完成"}}});
    resource::registerMenu({.id = kEmptyMenuId, .items = {}});
    registered = true;
  }
  return menubar::create(dialog, doneKey ? kDoneMenuId : kEmptyMenuId);
}

bool initDialog(Hwnd dialog, unsigned flags) {
  if (running().find(dialog) == running().end()) return false;
  if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN)) {
    moveWindow(dialog, menubar::workArea());
  }
  if (flags & SHIDIF_SIPDOWN) shell::showInputPanel(false);
  if (flags & (SHIDIF_DONEBUTTON | SHIDIF_EMPTYMENU)) makeDialogBar(dialog, (flags & SHIDIF_DONEBUTTON) != 0);
  return true;
}

bool setDlgItemText(Hwnd dialog, int id, std::u16string_view text) {
  Hwnd item = getDlgItem(dialog, id);
  return item != kNoWindow && setWindowText(item, text);
}

std::u16string getDlgItemText(Hwnd dialog, int id) { return getWindowText(getDlgItem(dialog, id)); }

}  // namespace platform::dialog
