// The "DISPLAYCLASS" viewer window and its surface: page messages, picture
// answers, layout to the width, scrolling by pen, scroll bar and keys, link
// taps, focus, selection and the automation `html` provider.
#include "platform/htmlview.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/automation.h"
#include "platform/device.h"
#include "platform/htmlview_page.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace platform::htmlview {
namespace {

constexpr gdi::Color kTrack = gdi::rgb(228, 233, 240);
constexpr gdi::Color kThumb = gdi::rgb(150, 166, 187);

// One viewer's state, kept in the viewer window's user data.
struct Viewer {
  explicit Viewer(Hwnd h);
  Hwnd self;
  Hwnd surface = kNoWindow;
  Page page;
  bool wide = false;         // the page was added as UTF-16
  bool contextMenu = true;   // the viewer's own menu on a hold
  int scroll = 0;
  // The pen press on the surface.
  bool pressed = false;
  bool dragging = false;
  bool onBar = false;
  Point down;
  int scrollAtDown = 0;
};

std::vector<Hwnd>& liveViewers() {
  static std::vector<Hwnd> v;
  return v;
}

Viewer* viewerOf(Hwnd viewer) { return reinterpret_cast<Viewer*>(getUserData(viewer)); }

int dpi() { return device::logicalDpi(); }
// The scroll bar's width: 5 pixels at 96 dpi.
int barWidth() { return std::max(4, 5 * dpi() / 96); }

// Sends a notification to the viewer's parent with the target in the page's
// encoding. Returns the parent's answer.
LResult notify(Viewer& v, int code, const std::string& target, std::uint32_t cookie) {
  Hwnd parent = getParent(v.self);
  if (parent == kNoWindow) return 0;
  NmHtml nm;
  nm.hdr = {v.self, getDlgCtrlId(v.self), code};
  nm.cookie = cookie;
  std::u16string wide;
  if (v.wide) {
    wide = text::toUtf16(target);
    nm.target = wide.c_str();
    nm.wide = true;
  } else {
    nm.target = target.c_str();
  }
  return sendMessage(parent, WM_NOTIFY, static_cast<WParam>(nm.hdr.idFrom), reinterpret_cast<LParam>(&nm));
}

Viewer::Viewer(Hwnd h)
    : self(h), page([this](const std::string& src, std::uint32_t cookie) { notify(*this, NM_INLINE_IMAGE, src, cookie); }) {}

int viewHeight(const Viewer& v) { return getClientRect(v.surface).height(); }
int maxScroll(const Viewer& v) { return std::max(0, v.page.height() - viewHeight(v)); }
bool scrollable(const Viewer& v) { return v.page.hasDocument() && v.page.height() > viewHeight(v); }

void setScroll(Viewer& v, int y) {
  y = std::clamp(y, 0, maxScroll(v));
  if (y == v.scroll) return;
  v.scroll = y;
  invalidateRect(v.surface, nullptr, false);
}

// Lays the page out to the surface's width, narrower by the scroll bar
// when the page turns out taller than the surface.
void relayout(Viewer& v, bool fresh) {
  Rect client = getClientRect(v.surface);
  int w = std::max(1, client.width()), h = client.height();
  if (fresh) v.page.finish(w, h, dpi());
  else v.page.layout(w, h);
  if (v.page.height() > h && w > barWidth()) v.page.layout(w - barWidth(), h);
  v.scroll = std::clamp(v.scroll, 0, maxScroll(v));
  invalidateRect(v.surface, nullptr, false);
}

void clearPage(Viewer& v) {
  v.page.clear();
  v.scroll = 0;
  v.wide = false;
  invalidateRect(v.surface, nullptr, false);
}

void addText(Viewer& v, std::string_view utf8, bool wide) {
  if (v.page.empty()) v.wide = wide;
  v.page.addText(utf8);
}

// A late picture answer that changes a picture's size lays the page out
// again; one that only brings the bitmap repaints.
LResult setImage(Viewer& v, const InlineImage* answer) {
  if (!answer) return 0;
  bool sizeChanged = false;
  if (!v.page.answerPicture(*answer, sizeChanged)) return 0;
  if (v.page.hasDocument()) {
    if (sizeChanged) relayout(v, false);
    else invalidateRect(v.surface, nullptr, false);
  }
  return 1;
}

// The selection query: the selected text as a stream the caller owns, or
// none (kind 0) without a selection.
LResult selection(Viewer& v, WParam wParam, LParam lParam) {
  auto* kind = reinterpret_cast<std::uint32_t*>(wParam);
  auto* out = reinterpret_cast<std::unique_ptr<SelectionStream>*>(lParam);
  std::u16string text = v.page.selected() ? v.page.plainText() : std::u16string();
  if (kind) *kind = text.empty() ? 0 : 1;
  if (!out) return 0;
  if (text.empty()) {
    out->reset();
    return 0;
  }
  *out = std::make_unique<SelectionStream>(std::move(text));
  return 1;
}

LResult viewerProc(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam);
LResult surfaceProc(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam);

// WM_CREATE: the state object and the surface that covers the viewer.
// Refuses creation when the surface cannot be made.
LResult createViewer(Hwnd h) {
  auto* v = new Viewer(h);
  setUserData(h, reinterpret_cast<std::intptr_t>(v));
  Rect r = getClientRect(h);
  CreateArgs a;
  a.className = kSurfaceClassName;
  a.style = WS_CHILD | WS_VISIBLE;
  a.rect = r;
  a.parent = h;
  v->surface = createWindow(a);
  if (v->surface == kNoWindow) return -1;
  liveViewers().push_back(h);
  return 0;
}

void destroyViewer(Hwnd h) {
  auto& live = liveViewers();
  live.erase(std::remove(live.begin(), live.end(), h), live.end());
  delete viewerOf(h);
  setUserData(h, 0);
}

// The viewer: page text in, layout on the end of source and on a new
// width, picture answers, selection and the two layout queries; the focus
// goes on to the surface.
LResult viewerProc(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_CREATE) return createViewer(h);
  Viewer* v = viewerOf(h);
  if (!v) return defWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      destroyViewer(h);
      return defWindowProc(h, msg, wParam, lParam);
    case WM_SIZE: {
      Rect r = getClientRect(h);
      if (v->surface != kNoWindow) moveWindow(v->surface, r);
      if (v->page.hasDocument()) relayout(*v, false);
      return 0;
    }
    case WM_SETTEXT: {
      clearPage(*v);
      auto* t = reinterpret_cast<const char16_t*>(lParam);
      if (t && *t) {
        addText(*v, text::toUtf8(t), true);
        relayout(*v, true);
      }
      return defWindowProc(h, msg, wParam, reinterpret_cast<LParam>(u""));
    }
    case DTM_ADDTEXT:
      if (lParam) addText(*v, reinterpret_cast<const char*>(lParam), false);
      return 0;
    case DTM_ADDTEXTW:
      if (lParam) addText(*v, text::toUtf8(reinterpret_cast<const char16_t*>(lParam)), true);
      return 0;
    case DTM_ENDOFSOURCE:
      v->scroll = 0;
      relayout(*v, true);
      return 0;
    case DTM_SETIMAGE:
      return setImage(*v, reinterpret_cast<const InlineImage*>(lParam));
    case DTM_ENABLECONTEXTMENU:
      v->contextMenu = lParam != 0;
      return 0;
    case DTM_SELECTALL:
      if (v->page.hasDocument()) v->page.setSelectAll(true);
      invalidateRect(v->surface, nullptr, false);
      return 0;
    case DTM_LAYOUTWIDTH:
      return v->page.width();
    case DTM_LAYOUTHEIGHT:
      return v->page.height();
    case DTM_SELECTION:
      return selection(*v, wParam, lParam);
    case WM_SETFOCUS:
      if (v->surface != kNoWindow) setFocus(v->surface);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope paint(h);
      return 0;
    }
    default:
      return defWindowProc(h, msg, wParam, lParam);
  }
}

// ---- The surface ----------------------------------------------------------

Viewer* surfaceViewer(Hwnd surface) { return viewerOf(getParent(surface)); }

Rect barRect(const Viewer& v) {
  Rect c = getClientRect(v.surface);
  return {c.right - barWidth(), c.top, c.right, c.bottom};
}

// The thumb's height and top for the current scroll position.
Rect thumbRect(const Viewer& v) {
  Rect bar = barRect(v);
  int h = bar.height(), doc = std::max(1, v.page.height());
  int thumb = std::clamp(h * h / doc, std::min(h, barWidth() * 4), h);
  int range = maxScroll(v);
  int top = range > 0 ? static_cast<int>(static_cast<long long>(v.scroll) * (h - thumb) / range) : 0;
  return {bar.left, bar.top + top, bar.right, bar.top + top + thumb};
}

// White, the page at its scroll position, and the bar over the right edge
// while the page is taller than the surface.
void paintSurface(Hwnd h, Viewer& v) {
  PaintScope paint(h);
  gdi::Dc& dc = paint.dc();
  Rect r = paint.paintRect();
  v.page.draw(dc, v.scroll, r, gdi::kWhite);
  if (scrollable(v)) {
    dc.fillRect(barRect(v), kTrack);
    dc.fillRect(thumbRect(v), kThumb);
  }
}

// A pen position on the bar scrolls so that the thumb's middle sits there.
void scrollFromBar(Viewer& v, int y) {
  Rect bar = barRect(v), thumb = thumbRect(v);
  int travel = bar.height() - thumb.height();
  if (travel <= 0) return;
  int top = std::clamp(y - thumb.height() / 2, 0, travel);
  setScroll(v, static_cast<int>(static_cast<long long>(top) * maxScroll(v) / travel));
}

// A press takes the focus and starts a drag; on the bar it moves the thumb
// there at once.
void penDown(Viewer& v, Point p) {
  if (getFocus() != v.surface) setFocus(v.surface);
  v.pressed = true;
  v.dragging = false;
  v.down = p;
  v.scrollAtDown = v.scroll;
  v.onBar = scrollable(v) && barRect(v).contains(p);
  if (v.onBar) scrollFromBar(v, p.y);
}

void penMove(Viewer& v, Point p) {
  if (!v.pressed) return;
  if (v.onBar) {
    scrollFromBar(v, p.y);
    return;
  }
  if (!v.dragging && std::abs(p.y - v.down.y) <= kHoldSlop && std::abs(p.x - v.down.x) <= kHoldSlop) return;
  v.dragging = true;
  setScroll(v, v.scrollAtDown - (p.y - v.down.y));
}

// A tap (no drag, not on the bar) drops the selection and follows the link
// under the pen.
void penUp(Viewer& v, Point p) {
  bool tap = v.pressed && !v.dragging && !v.onBar;
  v.pressed = v.dragging = v.onBar = false;
  if (!tap) return;
  if (v.page.selected()) {
    v.page.setSelectAll(false);
    invalidateRect(v.surface, nullptr, false);
  }
  if (auto href = v.page.linkAt(p.x, p.y + v.scroll, p.x, p.y)) notify(v, NM_HOTSPOT, *href, 0);
}

// The viewer's own menu at a client point of the surface: copy (with a
// selection) and select all. Hosts that have a menu of their own switch it
// off with DTM_ENABLECONTEXTMENU.
void ownContextMenu(Viewer& v, Point client) {
  enum { kCopy = 1, kSelectAll = 2 };
  menu::Hmenu m = menu::createPopupMenu();
  if (m == menu::kNoMenu) return;
  bool selected = v.page.selected();
  menu::appendMenu(m, menu::MF_STRING | (selected ? 0u : menu::MF_GRAYED), kCopy, u"复制");
  menu::appendMenu(m, menu::MF_STRING, kSelectAll, u"全选");
  Point at = clientToScreen(v.surface, client);
  Hwnd self = v.self;
  int command = menu::trackPopupMenu(m, menu::TPM_RETURNCMD, at.x, at.y, v.surface);
  menu::destroyMenu(m);
  if (!isWindow(self)) return;
  if (command == kCopy && v.page.selected()) shell::copyText(v.page.plainText());
  if (command == kSelectAll && v.page.hasDocument()) {
    v.page.setSelectAll(true);
    invalidateRect(v.surface, nullptr, false);
  }
}

// Up and Down move by a line, Page Up and Page Down by a screen less a
// line, Home and End to the ends. True when the key scrolled.
bool scrollKey(Viewer& v, unsigned vk) {
  int line = std::max(1, gdi::Font(9 * dpi() / 72, gdi::Weight::Normal).height());
  int pageStep = std::max(line, viewHeight(v) - line);
  switch (vk) {
    case VK_UP: setScroll(v, v.scroll - line); return true;
    case VK_DOWN: setScroll(v, v.scroll + line); return true;
    case VK_PRIOR: setScroll(v, v.scroll - pageStep); return true;
    case VK_NEXT: setScroll(v, v.scroll + pageStep); return true;
    case VK_HOME: setScroll(v, 0); return true;
    case VK_END: setScroll(v, maxScroll(v)); return true;
    default: return false;
  }
}

// The surface: painting, pen (drag, bar, tap), hold, keys and focus.
LResult surfaceProc(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam) {
  Viewer* v = surfaceViewer(h);
  if (!v || v->surface != h) return defWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      paintSurface(h, *v);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      penDown(*v, pointFromLParam(lParam));
      return 0;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) penMove(*v, pointFromLParam(lParam));
      return 0;
    case WM_LBUTTONUP:
      penUp(*v, pointFromLParam(lParam));
      return 0;
    case WM_PENHOLD:
      v->pressed = false;
      if (v->contextMenu) sendMessage(h, WM_CONTEXTMENU, static_cast<WParam>(h), lParam);
      return 0;
    case WM_CONTEXTMENU:
      if (v->contextMenu) ownContextMenu(*v, pointFromLParam(lParam));
      return 0;
    case WM_KEYDOWN:
      if (scrollKey(*v, static_cast<unsigned>(wParam))) return 0;
      return defWindowProc(h, msg, wParam, lParam);
    case WM_SETFOCUS:
      notify(*v, NM_SETFOCUS, std::string(), 0);
      return 0;
    default:
      return defWindowProc(h, msg, wParam, lParam);
  }
}

// The `html ID` answer: the page of the viewer with that control id, a
// visible one first.
std::optional<std::string> htmlForControl(int id) {
  Hwnd found = kNoWindow;
  for (Hwnd h : liveViewers()) {
    if (getDlgCtrlId(h) != id) continue;
    if (found == kNoWindow || (isWindowVisible(h) && !isWindowVisible(found))) found = h;
  }
  if (found == kNoWindow) return std::nullopt;
  return pageText(found);
}

}  // namespace

std::size_t SelectionStream::read(void* out, std::size_t bytes) {
  std::size_t units = std::min(bytes / sizeof(char16_t), text_.size() - offset_);
  if (units == 0 || !out) return 0;
  std::memcpy(out, text_.data() + offset_, units * sizeof(char16_t));
  offset_ += units;
  return units * sizeof(char16_t);
}

bool initHtmlControl() {
  if (isClassRegistered(kClassName)) return true;
  liveViewers().clear();
  if (!registerClass({kSurfaceClassName, surfaceProc, 0, {}})) return false;
  if (!registerClass({kClassName, viewerProc, 0, {}})) return false;
  automation::addHtmlProvider(htmlForControl);
  return true;
}

namespace {
// The state of `viewer` when it is a live viewer window.
Viewer* viewerWindow(Hwnd viewer) {
  return isWindow(viewer) && getClassName(viewer) == kClassName ? viewerOf(viewer) : nullptr;
}
}  // namespace

std::string pageText(Hwnd viewer) {
  Viewer* v = viewerWindow(viewer);
  return v ? v->page.text() : std::string();
}

int scrollPosition(Hwnd viewer) {
  Viewer* v = viewerWindow(viewer);
  return v ? v->scroll : 0;
}

void scrollTo(Hwnd viewer, int y) {
  Viewer* v = viewerWindow(viewer);
  if (v) setScroll(*v, y);
}

unsigned layoutCount(Hwnd viewer) {
  Viewer* v = viewerWindow(viewer);
  return v ? v->page.layouts() : 0;
}

unsigned parseCount(Hwnd viewer) {
  Viewer* v = viewerWindow(viewer);
  return v ? v->page.parses() : 0;
}

unsigned joinedPictureCount(Hwnd viewer) {
  Viewer* v = viewerWindow(viewer);
  return v ? v->page.joinedPictures() : 0;
}

}  // namespace platform::htmlview
