// The handset's built-in controls: "STATIC" (text or icon, optional tap
// notice), "EDIT" (single and multi-line text with caret, selection, one
// level of undo, limit, password character, read-only, vertical scroll bar),
// "LISTBOX" (rows of text, one selection, scroll bar, keys and pen) and
// "BUTTON" (a push button, used by dialogs).
//
// Each control keeps its state in the platform, never in the window's user
// data: that belongs to the program, which subclasses controls and stores
// its own objects there.
//
// Messages carry text as zero-terminated UTF-16 (const char16_t*), as
// WM_SETTEXT does. Notifications go to the parent as WM_COMMAND with
// wParam = makeWParam(control id, code) and lParam = the control's handle.
//
// Colour hook: before painting, a control sends WM_CTLCOLOREDIT (an
// editable EDIT), WM_CTLCOLORSTATIC (STATIC, read-only or disabled EDIT) or
// WM_CTLCOLORLISTBOX to its parent with wParam = the gdi::Dc* it paints
// with (the parent may set its text colour) and lParam = the control. A
// non-zero answer made with ctlColorResult() gives the background colour;
// 0 keeps the default white.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi.h"
#include "platform/window.h"

namespace platform::controls {

// Registers the classes (again after resetWindowSystem) and hooks the
// controls, the popup menus of the soft-key bars and the launched programs
// into automation. The program calls it once at start-up. False when a
// class name is taken by something else.
bool registerControls();

// ---- Colour hook -------------------------------------------------------------

inline constexpr std::uint32_t WM_CTLCOLOREDIT = 0x0133;
inline constexpr std::uint32_t WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr std::uint32_t WM_CTLCOLORBTN = 0x0135;
// WM_CTLCOLORSTATIC (0x0138) is in window.h.

inline constexpr LResult kCtlColorFlag = LResult{1} << 24;
inline constexpr LResult ctlColorResult(gdi::Color c) {
  return kCtlColorFlag | (LResult{c.r} << 16) | (LResult{c.g} << 8) | LResult{c.b};
}
// The background colour in a hook's answer, or nothing for "default".
std::optional<gdi::Color> colorFromResult(LResult result);

// ---- Clipboard and edit messages shared by several controls -------------------

inline constexpr std::uint32_t WM_CUT = 0x0300;
inline constexpr std::uint32_t WM_COPY = 0x0301;
inline constexpr std::uint32_t WM_PASTE = 0x0302;
inline constexpr std::uint32_t WM_CLEAR = 0x0303;
inline constexpr std::uint32_t WM_UNDO = 0x0304;

// ---- STATIC ---------------------------------------------------------------------

inline constexpr char kStaticClass[] = "STATIC";
inline constexpr std::uint32_t SS_LEFT = 0x0000;
inline constexpr std::uint32_t SS_CENTER = 0x0001;
inline constexpr std::uint32_t SS_RIGHT = 0x0002;
inline constexpr std::uint32_t SS_ICON = 0x0003;          // text "#N": icon resource N, window sized to it
inline constexpr std::uint32_t SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr std::uint32_t SS_TYPEMASK = 0x001F;
inline constexpr std::uint32_t SS_NOPREFIX = 0x0080;
inline constexpr std::uint32_t SS_NOTIFY = 0x0100;        // STN_CLICKED on a tap
inline constexpr std::uint32_t SS_CENTERIMAGE = 0x0200;   // text centred vertically (one line)
inline constexpr unsigned STN_CLICKED = 0;

// ---- BUTTON -----------------------------------------------------------------------

inline constexpr char kButtonClass[] = "BUTTON";
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
inline constexpr unsigned BN_CLICKED = 0;

// ---- EDIT -------------------------------------------------------------------------

inline constexpr char kEditClass[] = "EDIT";
inline constexpr std::uint32_t ES_LEFT = 0x0000;
inline constexpr std::uint32_t ES_CENTER = 0x0001;
inline constexpr std::uint32_t ES_RIGHT = 0x0002;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_UPPERCASE = 0x0008;
inline constexpr std::uint32_t ES_LOWERCASE = 0x0010;
inline constexpr std::uint32_t ES_PASSWORD = 0x0020;
inline constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t ES_NOHIDESEL = 0x0100;
inline constexpr std::uint32_t ES_READONLY = 0x0800;
inline constexpr std::uint32_t ES_WANTRETURN = 0x1000;
inline constexpr std::uint32_t ES_NUMBER = 0x2000;

inline constexpr std::uint32_t EM_GETSEL = 0x00B0;        // wParam, lParam: std::uint32_t* start/end (may be null); returns MAKELONG(start, end)
inline constexpr std::uint32_t EM_SETSEL = 0x00B1;        // start, end; start -1 removes the selection, end -1 is the text's end
inline constexpr std::uint32_t EM_SCROLLCARET = 0x00B7;
inline constexpr std::uint32_t EM_GETMODIFY = 0x00B8;
inline constexpr std::uint32_t EM_SETMODIFY = 0x00B9;
inline constexpr std::uint32_t EM_GETLINECOUNT = 0x00BA;
inline constexpr std::uint32_t EM_LINEINDEX = 0x00BB;
inline constexpr std::uint32_t EM_LINELENGTH = 0x00C1;
inline constexpr std::uint32_t EM_REPLACESEL = 0x00C2;    // wParam: undoable; lParam: const char16_t*
inline constexpr std::uint32_t EM_SETLIMITTEXT = 0x00C5;  // 0 = the largest (kMaxEditText)
inline constexpr std::uint32_t EM_LIMITTEXT = EM_SETLIMITTEXT;
inline constexpr std::uint32_t EM_CANUNDO = 0x00C6;
inline constexpr std::uint32_t EM_UNDO = 0x00C7;
inline constexpr std::uint32_t EM_LINEFROMCHAR = 0x00C9;
inline constexpr std::uint32_t EM_SETPASSWORDCHAR = 0x00CC;  // wParam: the character, 0 for none
inline constexpr std::uint32_t EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr std::uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr std::uint32_t EM_SETREADONLY = 0x00CF;     // wParam: on
inline constexpr std::uint32_t EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr std::uint32_t EM_GETLIMITTEXT = 0x00D5;

inline constexpr unsigned EN_SETFOCUS = 0x0100;
inline constexpr unsigned EN_KILLFOCUS = 0x0200;
inline constexpr unsigned EN_CHANGE = 0x0300;
inline constexpr unsigned EN_MAXTEXT = 0x0501;

// The limit of a new edit box, and the most any edit box holds (also what
// EM_SETLIMITTEXT 0 and WM_SETTEXT are held to), in UTF-16 units.
inline constexpr std::size_t kDefaultEditLimit = 30000;
inline constexpr std::size_t kMaxEditText = 65535;

// ---- LISTBOX ------------------------------------------------------------------------

inline constexpr char kListBoxClass[] = "LISTBOX";
inline constexpr std::uint32_t LBS_NOTIFY = 0x0001;
inline constexpr std::uint32_t LBS_SORT = 0x0002;
inline constexpr std::uint32_t LBS_HASSTRINGS = 0x0040;
inline constexpr std::uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr std::uint32_t LBS_DISABLENOSCROLL = 0x1000;

inline constexpr std::uint32_t LB_ADDSTRING = 0x0180;     // lParam: const char16_t*; returns the index
inline constexpr std::uint32_t LB_INSERTSTRING = 0x0181;  // wParam: index (-1 = at the end)
inline constexpr std::uint32_t LB_DELETESTRING = 0x0182;  // returns the count left
inline constexpr std::uint32_t LB_RESETCONTENT = 0x0184;
inline constexpr std::uint32_t LB_SETCURSEL = 0x0186;     // -1 removes the selection
inline constexpr std::uint32_t LB_GETCURSEL = 0x0188;
inline constexpr std::uint32_t LB_GETTEXT = 0x0189;       // lParam: char16_t* with room for LB_GETTEXTLEN + 1
inline constexpr std::uint32_t LB_GETTEXTLEN = 0x018A;
inline constexpr std::uint32_t LB_GETCOUNT = 0x018B;
inline constexpr std::uint32_t LB_GETTOPINDEX = 0x018E;
inline constexpr std::uint32_t LB_SETTOPINDEX = 0x0197;
inline constexpr std::uint32_t LB_GETITEMHEIGHT = 0x01A1;
inline constexpr LResult LB_ERR = -1;
inline constexpr LResult LB_ERRSPACE = -2;

inline constexpr unsigned LBN_SELCHANGE = 1;
inline constexpr unsigned LBN_DBLCLK = 2;

// Bounds of a list box: rows, and units of one row's text (longer texts
// are cut).
inline constexpr std::size_t kMaxListItems = 100000;
inline constexpr std::size_t kMaxListItemText = 4096;

// ---- For the platform's own modules -------------------------------------------------

// The width of a vertical scroll bar (edit and list box) at the screen's DPI:
// 6 pixels at 96 dpi, enough for the pen, little taken from narrow lists.
int scrollBarWidth();
// The blank a list box leaves before and after each row's text.
inline constexpr int kListTextInsetLeft = 2;
inline constexpr int kListTextInsetRight = 1;

// The text a password box shows in automation's `tree` ('*'s), or nothing
// for other windows.
std::optional<std::u16string> shownText(Hwnd window);

}  // namespace platform::controls
