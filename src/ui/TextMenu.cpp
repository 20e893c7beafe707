/*
 * Keeps one popup menu in file-level state and runs it for the text boxes. Enable flags are worked
 * out from an edit window's current state, written onto the items just before the menu is tracked,
 * and the chosen command comes back as a number for the caller to carry out. fillTextMenu has to
 * run before trackTextMenu, which otherwise returns 0 at once. The remaining functions are edit
 * and clipboard operations built on window messages, and runCommonTextCommand maps command numbers
 * onto them.
 */
#include "ui/TextMenu.h"

#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "ui/HtmlView.h"

namespace lexora {

using namespace platform;
using namespace platform::controls;

namespace {

menu::Hmenu gMenu = menu::kNoMenu;
TextMenuEnables gLastState;
TextMessageSender gSender;

struct Item {
  int command;  // 0 for a separator
  const char16_t* text;
};

// The menu's items in order.
constexpr Item kItems[] = {
    {TEXT_COPY, u"复制"}, {TEXT_PASTE, u"粘贴"},  {TEXT_DELETE, u"删除"},   {TEXT_CLEAR, u"清空"}, {0, nullptr},
    {TEXT_SELECT_ALL, u"全选"}, {0, nullptr}, {TEXT_UNDO, u"撤销"}, {0, nullptr}, {TEXT_SEND_SMS, u"通过短信发送"},
};

// Items are found by command number, not position, so reordering kItems or adding separators needs
// no change here.
void enable(int command, bool on) {
  menu::enableMenuItem(gMenu, static_cast<unsigned>(command), menu::MF_BYCOMMAND | (on ? menu::MF_ENABLED : menu::MF_GRAYED));
}

void applyState(const TextMenuEnables& s) {
  enable(TEXT_COPY, s.copy);
  enable(TEXT_PASTE, s.paste);
  enable(TEXT_DELETE, s.remove);
  enable(TEXT_CLEAR, s.clear);
  enable(TEXT_SELECT_ALL, s.selectAll);
  enable(TEXT_UNDO, s.undo);
  enable(TEXT_SEND_SMS, s.sendSms);
}

// EM_GETSEL fills both offsets, with `end` one past the last selected unit; a bare caret gives two
// equal values and so counts as no selection.
bool hasSelection(Hwnd edit) {
  std::uint32_t start = 0, end = 0;
  sendMessage(edit, EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
  return end > start;
}

// The HTML view shows the same menu; its hold hands its own enable state.
int openForHtmlView(Hwnd owner, Point screen, const TextMenuState& s) {
  // The two state types are separate, so a new menu item needs its own line here as well as in
  // applyState.
  TextMenuEnables e;
  e.copy = s.copy;
  e.paste = s.paste;
  e.remove = s.remove;
  e.clear = s.clear;
  e.selectAll = s.selectAll;
  e.undo = s.undo;
  e.sendSms = s.sms;
  return trackTextMenu(owner, screen, e);
}

}  // namespace

TextMenuEnables textMenuEnables(bool hasSelection, bool clipboardHasText, bool canUndo, bool hasText, bool readOnly) {
  TextMenuEnables s;
  s.copy = s.remove = s.sendSms = hasSelection;
  s.paste = clipboardHasText;
  s.undo = canUndo;
  s.selectAll = s.clear = hasText;
  // Runs last so it overrides the lines above: a read-only box with text and a selection keeps
  // copy, send and select all, but loses paste, delete and clear.
  if (readOnly) s.paste = s.remove = s.clear = false;
  return s;
}

TextMenuEnables textMenuEnablesOf(Hwnd edit, bool readOnlyRule) {
  bool readOnly = readOnlyRule && (getStyle(edit) & ES_READONLY) != 0;
  return textMenuEnables(hasSelection(edit), shell::isClipboardFormatAvailable(shell::CF_UNICODETEXT),
                         sendMessage(edit, EM_CANUNDO, 0, 0) != 0, sendMessage(edit, WM_GETTEXTLENGTH, 0, 0) > 0,
                         readOnly);
}

// The items in their fixed order; an existing menu is kept. The HTML view
// is pointed at this menu for its own hold.
void fillTextMenu() {
  // Set before the early returns, so the HTML view has its opener even when the menu is kept or
  // cannot be created.
  HtmlView::setTextMenuOpener(&openForHtmlView);
  if (menu::isMenu(gMenu)) return;
  gMenu = menu::createPopupMenu();
  if (gMenu == menu::kNoMenu) return;
  for (const Item& item : kItems) {
    // Zero is also what trackTextMenu returns for no choice, so no real command may use it.
    if (item.command == 0)
      menu::appendMenu(gMenu, menu::MF_SEPARATOR, 0);
    else
      menu::appendMenu(gMenu, menu::MF_STRING, static_cast<std::uintptr_t>(item.command), item.text);
  }
}

void releaseTextMenu() {
  if (menu::isMenu(gMenu)) menu::destroyMenu(gMenu);
  // Clearing the handle makes a second release harmless and lets fillTextMenu build a new menu.
  gMenu = menu::kNoMenu;
}

bool textMenuFilled() { return menu::isMenu(gMenu); }

menu::Hmenu textMenu() { return gMenu; }

int trackTextMenu(Hwnd owner, Point screen, const TextMenuEnables& state) {
  if (!menu::isMenu(gMenu)) return 0;
  applyState(state);
  gLastState = state;
  // TPM_RETURNCMD makes the chosen command the return value instead of a WM_COMMAND sent to the
  // owner.
  return menu::trackPopupMenu(gMenu, menu::TPM_LEFTALIGN | menu::TPM_TOPALIGN | menu::TPM_RETURNCMD, screen.x,
                              screen.y, owner);
}

TextMenuEnables lastTextMenuEnables() { return gLastState; }

void setTextMessageSender(TextMessageSender sender) { gSender = std::move(sender); }

std::u16string_view cutUnits(std::u16string_view text, std::size_t maxUnits) {
  if (text.size() <= maxUnits) return text;
  std::size_t n = maxUnits;
  // With "a" followed by one surrogate pair and a limit of 2, text[1] is the high half, so n drops
  // to 1 and only "a" remains.
  if (n > 0 && platform::text::isHighSurrogate(text[n - 1])) --n;  // keep a pair whole
  return text.substr(0, n);
}

std::u16string selectedText(Hwnd edit) {
  std::uint32_t start = 0, end = 0;
  sendMessage(edit, EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
  std::u16string text = getWindowText(edit);
  // Offsets and text come from separate calls, so the range is fitted to the text: 3 to 9 over
  // five units becomes 3 to 5. The next test then also keeps substr from throwing.
  if (end > text.size()) end = static_cast<std::uint32_t>(text.size());
  if (start >= end) return {};
  return text.substr(start, end - start);
}

// Open, empty, put the selection as Unicode text, close.
bool copySelection(Hwnd edit) {
  if (!shell::openClipboard(edit)) return false;
  shell::emptyClipboard();
  shell::setClipboardText(selectedText(edit));
  shell::closeClipboard();
  return true;
}

std::optional<std::u16string> clipboardText() {
  if (!shell::openClipboard(kNoWindow)) return std::nullopt;
  std::optional<std::u16string> text = shell::getClipboardText();
  shell::closeClipboard();
  return text;
}

void replaceSelection(Hwnd edit, std::u16string_view text) {
  // The message takes a null-terminated string, which a view need not be; the copy outlives the
  // synchronous send.
  std::u16string copy(text);
  sendMessage(edit, EM_REPLACESEL, 1, reinterpret_cast<LParam>(copy.c_str()));
}

// True means the command was recognised, not that it had an effect: a copy that cannot open the
// clipboard still returns true.
bool runCommonTextCommand(Hwnd edit, int command) {
  switch (command) {
    case TEXT_COPY: copySelection(edit); return true;
    case TEXT_SELECT_ALL: sendMessage(edit, EM_SETSEL, 0, -1); return true;
    case TEXT_SEND_SMS:
      if (gSender) gSender(getWindowText(edit));
      return true;
    case TEXT_DELETE: replaceSelection(edit, u""); return true;
    case TEXT_CLEAR:
      // Selecting everything first turns the replacement into a full clear, which stays undoable
      // like a delete.
      sendMessage(edit, EM_SETSEL, 0, -1);
      replaceSelection(edit, u"");
      return true;
    case TEXT_UNDO: sendMessage(edit, EM_UNDO, 0, 0); return true;
    default: return false;
  }
}

}  // namespace lexora
