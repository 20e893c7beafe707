// The "STATIC" control: a text (aligned, word-wrapped or one line) or an
// icon from the program's icon table, on the background its parent's
// colour hook gives; with SS_NOTIFY a tap tells the parent.
#include <map>
#include <memory>

#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/fs.h"
#include "platform/image.h"
#include "platform/resource.h"

namespace platform::controls {
namespace {

// The icon is loaded once, at creation, and stays null for text controls or when no picture loads.
// `pressed` spans from pen down to pen up.
struct Static {
  std::unique_ptr<gdi::Bitmap> icon;
  gdi::Font font = gdi::systemFont();
  bool pressed = false;
};

std::map<Hwnd, Static>& statics() {
  static std::map<Hwnd, Static> s;
  return s;
}

unsigned drawFlags(std::uint32_t style) {
  unsigned f = gdi::DT_NOPREFIX;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: f |= gdi::DT_CENTER | gdi::DT_WORDBREAK; break;
    case SS_RIGHT: f |= gdi::DT_RIGHT | gdi::DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: f |= gdi::DT_SINGLELINE; break;
    default: f |= gdi::DT_WORDBREAK; break;
  }
  // Overrides the wrapping chosen above, as vertical centring goes with a single line. SS_CENTER
  // with SS_CENTERIMAGE thus ends as centred both ways on one line.
  if (style & SS_CENTERIMAGE) f = (f & ~gdi::DT_WORDBREAK) | gdi::DT_SINGLELINE | gdi::DT_VCENTER;
  return f;
}

// "#N" names icon N of the program's table; its first picture file that
// loads (relative to the program folder) is drawn. The window takes the
// picture's size.
void loadIcon(Hwnd h, Static& s, std::u16string_view text) {
  if (text.size() < 2 || text[0] != u'#') return;
  int id = 0;
  for (char16_t c : text.substr(1)) {
    // The bound is tested before the multiplication: an id of at most 100000000 grows to
    // 1000000009 at most, which still fits an int. Any non-digit drops the whole name.
    if (c < u'0' || c > u'9' || id > 100000000) return;
    id = id * 10 + (c - u'0');
  }
  for (const std::string& path : resource::iconPaths(id)) {
    s.icon = image::loadFile(fs::programDirectory() + path);
    if (s.icon) break;
  }
  if (!s.icon) return;
  // The top left corner stays where it was in the parent; width and height come from the picture.
  Rect r = getParentRect(h);
  moveWindow(h, {r.left, r.top, r.left + s.icon->width(), r.top + s.icon->height()}, false);
}

void paint(Hwnd h, Static& s) {
  PaintScope scope(h);
  gdi::Dc& dc = scope.dc();
  dc.selectFont(s.font);
  Rect client = getClientRect(h);
  dc.setTextColor(isWindowEnabled(h) ? gdi::kBlack : gdi::rgb(128, 128, 128));
  // The default text colour is set before this call so that the parent can replace it through the
  // Dc; the result gives the background.
  LResult r = sendMessage(getParent(h), WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(&dc), static_cast<LParam>(h));
  dc.fillRect(client, colorFromResult(r).value_or(gdi::kWhite));
  if ((getStyle(h) & SS_TYPEMASK) == SS_ICON) {
    // Without a picture the control shows just its background, not the "#N" text.
    if (s.icon) dc.drawBitmap(*s.icon, {0, 0});
    return;
  }
  dc.setBkMode(gdi::BkMode::Transparent);
  dc.drawText(getWindowText(h), client, drawFlags(getStyle(h)));
}

LResult staticProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_CREATE) {
    Static& s = statics()[h];
    // The style and text come from the creation data. A later WM_SETTEXT changes the window text
    // but does not load another icon.
    auto* cs = reinterpret_cast<const CreateStruct*>(l);
    if ((cs->style & SS_TYPEMASK) == SS_ICON) loadIcon(h, s, cs->text);
    return 0;
  }
  auto it = statics().find(h);
  if (it == statics().end()) return defWindowProc(h, msg, w, l);
  Static& s = it->second;
  switch (msg) {
    case WM_NCDESTROY: statics().erase(it); return defWindowProc(h, msg, w, l);
    case WM_PAINT: paint(h, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
      // The default handler runs first to store the text, which paint() reads back with
      // getWindowText().
      LResult done = defWindowProc(h, msg, w, l);
      invalidateRect(h, nullptr, false);
      return done;
    }
    case WM_SETFONT:
      if (w) s.font = *reinterpret_cast<const gdi::Font*>(w);
      invalidateRect(h, nullptr, false);
      return 0;
    case WM_ENABLE: invalidateRect(h, nullptr, false); return 0;
    case WM_LBUTTONDOWN: s.pressed = true; return 0;
    case WM_LBUTTONUP:
      // A tap counts when the press began on this control and the pen lifts inside it; sliding off
      // before lifting cancels it.
      if (s.pressed && (getStyle(h) & SS_NOTIFY) && getClientRect(h).contains(pointFromLParam(l)))
        notifyParent(h, STN_CLICKED);
      s.pressed = false;
      return 0;
    default: return defWindowProc(h, msg, w, l);
  }
}

}  // namespace

bool registerStaticClass() {
  // An existing registration counts as success, so calling this again does no harm.
  if (isClassRegistered(kStaticClass)) return true;
  return registerClass({.name = kStaticClass, .proc = staticProc});
}

}  // namespace platform::controls
