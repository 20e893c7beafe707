// The handset shell's services: the clipboard, the input panel, tap-and-hold
// recognition, special folders, shortcuts and the two handset programs the
// program hands work to ("iexplore.exe", "tmail.exe").
//
// Everything here runs on the window thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace platform::shell {

// ---- Clipboard ------------------------------------------------------------------
//
// One Unicode-text format. While the SDL display is open the text is the
// desktop's clipboard (UTF-8 there); otherwise the platform keeps it. Texts
// are held to kMaxClipboardText units.

inline constexpr std::size_t kMaxClipboardText = 1u << 20;
inline constexpr unsigned CF_UNICODETEXT = 13;

// The handset's open / empty / set / get / close sequence. Only one window
// may have the clipboard open at a time; a second open fails until close.
bool openClipboard(Hwnd owner);
bool closeClipboard();
bool emptyClipboard();               // the clipboard must be open
bool setClipboardText(std::u16string_view text);  // open: replaces the text
std::optional<std::u16string> getClipboardText(); // open: the text, if any
bool isClipboardFormatAvailable(unsigned format);

// Whole operations for the platform's own controls: open, act, close.
// False when the clipboard is open elsewhere.
bool copyText(std::u16string_view text);
std::optional<std::u16string> pasteText();

// ---- Input panel -----------------------------------------------------------------
//
// The desktop needs no on-screen keyboard; the state is kept so that the
// program's rules about it hold and can be checked.

void showInputPanel(bool shown);
bool inputPanelShown();

// ---- Tap-and-hold ----------------------------------------------------------------

enum class Gesture { Tap, Hold };

// Called while handling WM_LBUTTONDOWN on `window` (with the press point
// from its lParam, as the handset's call takes it): runs the loop (other
// windows and timers go on) until the pen has stayed still (within
// kHoldSlop of the press) for kHoldMs, giving Hold, or comes up or moves
// away first, giving Tap. The release or move that ended a tap stays
// queued, so the window still gets it after its press.
Gesture recognizeGesture(Hwnd window, Point pressedAt);

// ---- Special folders ---------------------------------------------------------------
//
// Native paths under the device folder, without a trailing separator, as
// the handset gives "\Windows\Start Menu\Programs" and the like. Asking
// creates the folder.

enum class Folder { Programs = 2, Personal = 5, StartMenu = 11, Windows = 36, ProgramFiles = 38 };
std::string specialFolderPath(Folder folder);

// ---- Shortcuts ---------------------------------------------------------------------
//
// A shortcut is a small text file: the length of its target in UTF-16
// units, '#', then the target (a quoted path, perhaps with arguments), as
// the handset writes them. Paths may use '\' (UTF-8).

bool createShortcut(std::string_view shortcutPath, std::u16string_view target);
// The target, or nothing when the file is not a shortcut.
std::optional<std::u16string> readShortcut(std::string_view shortcutPath);

// ---- Handset programs ----------------------------------------------------------------
//
// launch() knows two programs, by their file name (any folder, any case):
//  "iexplore.exe": the command line's first argument is the address; only
//    http: and https: addresses are opened, through the desktop browser
//    program (xdg-open when present); any other is refused.
//  "tmail.exe": "-service NAME -to RECIPIENT -body TEXT" (handset quoting)
//    writes outbox/NNNN.txt in the device folder: "To: RECIPIENT", an empty
//    line, then the body exactly. NNNN counts up from 0001.
// Every call is recorded, refused ones too. Returns whether the program
// took the command line. No shell is involved anywhere.

bool launch(std::u16string_view program, std::u16string_view commandLine);

inline constexpr std::size_t kMaxCommandLine = 32767;  // units, as the handset
inline constexpr int kMaxOutboxMessages = 9999;

struct Launch {
  std::string program;      // as given, UTF-8
  std::string commandLine;  // UTF-8
  bool accepted = false;
};
const std::vector<Launch>& launches();
// At most this many launches are remembered (the oldest go first).
inline constexpr std::size_t kMaxLaunchRecords = 1000;

// The program that opens web addresses, started with the address as its
// only argument; empty opens nothing (the launch is still recorded).
// Default: the first xdg-open on PATH, looked up at the first launch.
void setBrowserProgram(std::string path);

// Waits up to `timeoutMs` for the browser programs started so far to end
// (tests, and the process end); true when none is left running.
bool waitForBrowsers(int timeoutMs);

// Hooks `launched` into automation (registerControls does this).
void attachAutomation();

// Forgets clipboard, input panel, launches and browser choice (tests).
void resetShell();

}  // namespace platform::shell
