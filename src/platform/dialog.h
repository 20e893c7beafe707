// Modal dialogs from the program's dialog templates (resource.h), the
// handset's full-screen dialog set-up, and message boxes.
//
// A dialog is a top-level window of class "Dialog" whose controls are made
// from the template with their fixed identifiers; the program's dialog
// procedure sees every message first and returns non-zero for the ones it
// handled (for WM_CTLCOLOR... its answer is the colour, as for controls).
// While a dialog runs, its owner's top-level window is disabled and a
// nested loop serves it: Escape sends it WM_CLOSE, Tab moves the focus
// between WS_TABSTOP controls. What the procedure leaves alone:
// WM_CLOSE becomes WM_COMMAND IDCANCEL, and IDOK / IDCANCEL end the dialog
// with that identifier.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/window.h"

namespace platform::dialog {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr char kDialogClass[] = "Dialog";

using DlgProc = LResult (*)(Hwnd dialog, std::uint32_t msg, WParam wParam, LParam lParam);

// Runs dialog template `templateId` modally over `owner` (kNoWindow for
// none): WM_INITDIALOG (wParam = the first WS_TABSTOP control, lParam =
// initParam; a non-zero answer gives that control the focus), then the
// loop until endDialog. Returns endDialog's result, or -1 when there is no
// such template or the window cannot be made. A quit message ends it with
// 0 and stays pending.
int dialogBox(int templateId, Hwnd owner, DlgProc proc, LParam initParam = 0);
// Ends the dialog once its procedure returns. False for a window that is
// no running dialog.
bool endDialog(Hwnd dialog, int result);
// The innermost running dialog, or kNoWindow.
Hwnd activeDialog();

// Dialog units to pixels with the platform font: x by a quarter of the
// average character width, y by an eighth of the character height.
Size baseUnits();
Rect mapDialogRect(const Rect& dialogUnits);

// The handset's full-screen dialog set-up (SHInitDialog's flags).
inline constexpr unsigned SHIDIF_DONEBUTTON = 0x0001;
inline constexpr unsigned SHIDIF_SIZEDLG = 0x0002;
inline constexpr unsigned SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
inline constexpr unsigned SHIDIF_SIPDOWN = 0x0008;
inline constexpr unsigned SHIDIF_EMPTYMENU = 0x0020;  // an empty soft-key bar
// Sizes the dialog to the desktop between the task bar and the soft-key
// band, lowers the input panel, and gives it a soft-key bar of its own:
// with SHIDIF_DONEBUTTON the left key "完成" sends WM_COMMAND IDOK to the
// dialog (the handset shows "ok" in the title bar); with SHIDIF_EMPTYMENU
// alone the bar has no keys. Either bar hides the owner's while it is up.
bool initDialog(Hwnd dialog, unsigned flags);

// Message boxes: a framed box with the caption in a title strip, the text
// word-wrapped, and buttons; modal like a dialog. Returns the button's
// identifier. Closing it (Escape, WM_CLOSE) answers IDCANCEL when there is
// a cancel button, IDNO for Yes/No and IDOK for OK.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;  // accepted; no icon is drawn
int messageBox(Hwnd owner, std::u16string_view text, std::u16string_view caption, unsigned type);

// Text of a dialog's control.
bool setDlgItemText(Hwnd dialog, int id, std::u16string_view text);
std::u16string getDlgItemText(Hwnd dialog, int id);

}  // namespace platform::dialog
