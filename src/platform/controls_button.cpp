// The "BUTTON" control (push buttons only, as dialogs use them): a framed
// face with centred text, pressed while the pen is down on it; a release
// over it, or Space / Enter while it has the focus, tells the parent
// BN_CLICKED.
#include <map>

#include "platform/controls.h"
#include "platform/controls_internal.h"

namespace platform::controls {
namespace {

// Button state sits in a map keyed by window handle: WM_CREATE adds the entry, WM_NCDESTROY erases
// it, and a message that finds no entry goes to defWindowProc. Pen messages change the two flags,
// setOver asks for a repaint when the pen crosses the edge, and paint picks the look from both
// flags. BN_CLICKED goes out last, once the state is settled.
constexpr gdi::Color kFace = gdi::rgb(236, 241, 248);
constexpr gdi::Color kPressedFace = gdi::rgb(186, 204, 228);
constexpr gdi::Color kFrame = gdi::rgb(96, 120, 152);

struct Button {
  bool pressed = false;  // the pen is down on the button
  bool over = false;     // ... and over it now
};

std::map<Hwnd, Button>& buttons() {
  static std::map<Hwnd, Button> b;
  return b;
}

void paint(Hwnd h, const Button& b) {
  PaintScope scope(h);
  gdi::Dc& dc = scope.dc();
  Rect r = getClientRect(h);
  // A held pen that slides off raises the face but leaves pressed set, so sliding back on pushes
  // it in again.
  bool down = b.pressed && b.over;
  // The parent's colour shows only in the one-pixel rim around the face, which is filled
  // separately below.
  LResult hook = sendMessage(getParent(h), WM_CTLCOLORBTN, reinterpret_cast<WParam>(&dc), static_cast<LParam>(h));
  dc.fillRect(r, colorFromResult(hook).value_or(gdi::kWhite));
  Rect face{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  dc.fillRect(face, down ? kPressedFace : kFace);
  int pen = getFocus() == h || (getStyle(h) & BS_DEFPUSHBUTTON) ? 2 : 1;
  dc.frameRect(face, kFrame, pen);
  dc.setTextColor(isWindowEnabled(h) ? gdi::kBlack : gdi::rgb(140, 140, 140));
  Rect text = face.offset(down ? 1 : 0, down ? 1 : 0);
  dc.drawText(getWindowText(h), text, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_END_ELLIPSIS);
}

void setOver(Hwnd h, Button& b, bool over) {
  if (b.over == over) return;
  b.over = over;
  invalidateRect(h, nullptr, false);
}

LResult buttonProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_CREATE) {
    buttons()[h];
    return 0;
  }
  auto it = buttons().find(h);
  if (it == buttons().end()) return defWindowProc(h, msg, w, l);
  Button& b = it->second;
  switch (msg) {
    case WM_NCDESTROY: buttons().erase(it); return defWindowProc(h, msg, w, l);
    case WM_PAINT: paint(h, b); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
      setFocus(h);
      b.pressed = true;
      setOver(h, b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b.pressed) setOver(h, b, getClientRect(h).contains(pointFromLParam(l)));
      return 0;
    case WM_LBUTTONUP: {
      // Read before pressed is cleared, and tested against the release point itself. Nothing
      // touches b after notifyParent, because a parent that destroys the button in its handler
      // erases the entry b refers to.
      bool click = b.pressed && getClientRect(h).contains(pointFromLParam(l));
      b.pressed = false;
      setOver(h, b, false);
      if (click) notifyParent(h, BN_CLICKED);
      return 0;
    }
    case WM_KEYDOWN:
      if (w == VK_SPACE || w == VK_RETURN) notifyParent(h, BN_CLICKED);
      return 0;
    case WM_SETTEXT: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_ENABLE: {
      LResult r = defWindowProc(h, msg, w, l);
      invalidateRect(h, nullptr, false);
      return r;
    }
    default: return defWindowProc(h, msg, w, l);
  }
}

}  // namespace

bool registerButtonClass() {
  if (isClassRegistered(kButtonClass)) return true;
  return registerClass({.name = kButtonClass, .proc = buttonProc});
}

}  // namespace platform::controls
