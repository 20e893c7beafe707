// The handset's HTML viewer control, window class "DISPLAYCLASS", drawn
// with litehtml and our own fonts and pictures.
//
// A host feeds it a page: WM_SETTEXT with an empty text clears it, then
// DTM_ADDTEXT (UTF-8) or DTM_ADDTEXTW (UTF-16) add text, and
// DTM_ENDOFSOURCE lays the page out to the control's width. The viewer
// runs no script, opens no connection and reads no file: every picture is
// asked of the parent window with an NM_INLINE_IMAGE notification (the src
// as written and a cookie) and drawn only once the parent has answered with
// DTM_SETIMAGE. A tap on a link sends NM_HOTSPOT with the href as written;
// taking the focus sends NM_SETFOCUS. Targets are UTF-8 on pages added as
// UTF-8 and UTF-16 on pages added as UTF-16.
//
// The viewer's first child window, its surface, takes the pen: a drag
// scrolls the page, the strip along the right edge is a scroll bar while
// the page is taller than the control, and a tap follows a link. Scrolling
// moves the drawing only; the page is laid out again only when the width
// changes or a late picture changes its size.
//
// Window thread only, like every window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi.h"
#include "platform/window.h"

namespace platform::htmlview {

inline constexpr char kClassName[] = "DISPLAYCLASS";
// The class of the viewer's surface window.
inline constexpr char kSurfaceClassName[] = "DISPLAYSURFACE";

// Messages to the viewer, with the handset's numbers.
inline constexpr std::uint32_t DTM_ADDTEXT = WM_USER + 101;       // lParam: const char*, UTF-8, zero-terminated
inline constexpr std::uint32_t DTM_ADDTEXTW = WM_USER + 102;      // lParam: const char16_t*, zero-terminated
inline constexpr std::uint32_t DTM_SETIMAGE = WM_USER + 103;      // lParam: const InlineImage*
inline constexpr std::uint32_t DTM_ENDOFSOURCE = WM_USER + 104;   // lays the page out and shows it
inline constexpr std::uint32_t DTM_ENABLECONTEXTMENU = WM_USER + 110;  // lParam: nonzero enables
inline constexpr std::uint32_t DTM_SELECTALL = WM_USER + 111;
inline constexpr std::uint32_t DTM_LAYOUTWIDTH = WM_USER + 117;   // answers the layout width
inline constexpr std::uint32_t DTM_LAYOUTHEIGHT = WM_USER + 118;  // answers the layout height
// wParam: std::uint32_t* that receives 1 with a selection, 0 without;
// lParam: std::unique_ptr<SelectionStream>* that receives the stream (null
// without a selection). Answers 1 when a stream was given.
inline constexpr std::uint32_t DTM_SELECTION = WM_USER + 119;

// The context-menu request the surface sends itself on a tap-and-hold; the
// viewer's own menu opens on it only while DTM_ENABLECONTEXTMENU allows.
inline constexpr std::uint32_t WM_CONTEXTMENU = 0x007B;

// Notification codes (WM_NOTIFY to the viewer's parent, lParam: const NmHtml*).
inline constexpr int NM_HOTSPOT = static_cast<int>(WM_USER) + 101;       // 1125
inline constexpr int NM_INLINE_IMAGE = static_cast<int>(WM_USER) + 102;  // 1126
inline constexpr int NM_SETFOCUS = -7;

// The common head of a notification.
struct NmHdr {
  Hwnd hwndFrom = kNoWindow;
  int idFrom = 0;
  int code = 0;
};

// A viewer notification. `target` points to the zero-terminated href or src:
// const char* (UTF-8) when `wide` is false, const char16_t* when true. It is
// valid only during the notification.
struct NmHtml {
  NmHdr hdr;
  const void* target = nullptr;
  bool wide = false;
  std::uint32_t cookie = 0;
};

// A picture answer. With `owned` false the viewer only borrows the bitmap,
// which must outlive the page (or the viewer); with `owned` true the viewer
// takes it over and deletes it. Width and height are the picture's size on
// the page (the bitmap's own size when 0) in pixels of the resolution it
// was drawn for, `dpi` (96 when 0): the viewer shows it scaled by its own
// resolution over that one, so a picture drawn for the screen's resolution
// is shown pixel for pixel.
struct InlineImage {
  std::uint32_t cookie = 0;
  int height = 0;
  int width = 0;
  const gdi::Bitmap* bitmap = nullptr;
  bool owned = false;
  int dpi = 0;
};

// The selected text as UTF-16 code units, CR LF between lines, read like a
// file: size() tells the bytes left to read, read() copies and advances.
class SelectionStream {
public:
  explicit SelectionStream(std::u16string text) : text_(std::move(text)) {}
  std::size_t size() const { return text_.size() * sizeof(char16_t); }
  // Copies at most `bytes` bytes (whole units) into `out`; returns the bytes
  // copied (0 at the end).
  std::size_t read(void* out, std::size_t bytes);

private:
  std::u16string text_;
  std::size_t offset_ = 0;  // units already read
};

// Largest page the viewer takes (UTF-8 bytes): text added beyond it is
// dropped, so a huge page shows its first part instead of exhausting memory
// (a page this size of short words costs litehtml about 60 MB). Entry pages
// are a few kilobytes, a 300-item list about 30 KB.
inline constexpr std::size_t kMaxPageBytes = 256u << 10;
// Most distinct pictures one page may ask for; later ones are not asked.
inline constexpr std::size_t kMaxPictures = 1024;

// Registers the two window classes (once per window system; later calls
// only answer true) and the automation `html` provider.
bool initHtmlControl();

// For the automation provider and tests: the page text (UTF-8, as added)
// that a viewer shows now.
std::string pageText(Hwnd viewer);
// The vertical scroll offset in pixels.
int scrollPosition(Hwnd viewer);
// Scrolls so that page line `y` is at the top (clamped to the page).
void scrollTo(Hwnd viewer, int y);
// How many times the viewer has laid its page out (benchmarks, tests).
unsigned layoutCount(Hwnd viewer);
// How many documents the viewer has made from page text: a page taken up
// again after itself is not made anew (benchmarks, tests).
unsigned parseCount(Hwnd viewer);
// How many pictures of the page on show are runs of side-by-side pictures
// drawn as one (tests).
unsigned joinedPictureCount(Hwnd viewer);

}  // namespace platform::htmlview
