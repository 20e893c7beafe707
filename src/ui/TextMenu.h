// The one text menu of the program, opened by a tap-and-hold on a text box
// (framed edit boxes, the search box and the HTML view): copy, paste,
// delete, clear, select all, undo, send by SMS. Filled once at start-up;
// each box sets the items' enabled state before it opens the menu and
// carries out the chosen command itself. Window thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace lexora {

// The commands the menu returns.
enum TextCommand {
  TEXT_COPY = 1,
  TEXT_PASTE = 2,
  TEXT_SELECT_ALL = 3,
  TEXT_SEND_SMS = 4,
  TEXT_DELETE = 5,
  TEXT_CLEAR = 6,
  TEXT_UNDO = 7,
};

// Which items are enabled.
struct TextMenuEnables {
  bool copy = false;
  bool paste = false;
  bool remove = false;  // "删除"
  bool clear = false;
  bool selectAll = false;
  bool undo = false;
  bool sendSms = false;
  friend bool operator==(const TextMenuEnables&, const TextMenuEnables&) = default;
};

// The enable rules: copy, delete and SMS need a selection, paste needs text
// on the clipboard, undo an undoable edit, select all and clear some text;
// a read-only box greys paste, delete and clear whatever the rest says.
TextMenuEnables textMenuEnables(bool hasSelection, bool clipboardHasText, bool canUndo, bool hasText, bool readOnly);
// The same for an edit window as it is now. `readOnlyRule` is false for the
// search box, which has no read-only form.
TextMenuEnables textMenuEnablesOf(platform::Hwnd edit, bool readOnlyRule);

// Start-up: fills the menu (once; later calls do nothing). Shutdown:
// releases it.
void fillTextMenu();
void releaseTextMenu();
bool textMenuFilled();
// The menu itself (kNoMenu before start-up filled it), for boxes that show
// it their own way and for reading its items back.
platform::menu::Hmenu textMenu();

// Sets the items and opens the menu at a screen point for `owner`; returns
// the chosen command, or 0 when the menu was dismissed (or not filled).
int trackTextMenu(platform::Hwnd owner, platform::Point screen, const TextMenuEnables& state);

// The enabled state the menu's items had when it was last opened (what a
// test or automation looks at).
TextMenuEnables lastTextMenuEnables();

// How "通过短信发送" hands a text to the text-message editor; the shell
// sets it at start-up. Without one the command does nothing.
using TextMessageSender = std::function<void(std::u16string_view text)>;
void setTextMessageSender(TextMessageSender sender);

// ---- Edit operations shared by the text boxes --------------------------------

// The selected text of an edit box.
std::u16string selectedText(platform::Hwnd edit);
// Copies the selection as Unicode text; false when the clipboard cannot be
// opened (nothing happens then).
bool copySelection(platform::Hwnd edit);
// The clipboard's Unicode text; nothing when it has none or cannot be opened.
std::optional<std::u16string> clipboardText();
// Replaces the selection, undoably.
void replaceSelection(platform::Hwnd edit, std::u16string_view text);
// Carries out copy, select all, send by SMS, delete, clear or undo on an
// edit box (paste is each box's own). False for any other command.
bool runCommonTextCommand(platform::Hwnd edit, int command);

// At most `maxUnits` units of `text`, never splitting a surrogate pair.
std::u16string_view cutUnits(std::u16string_view text, std::size_t maxUnits);

}  // namespace lexora
