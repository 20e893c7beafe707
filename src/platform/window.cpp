// Window classes, creation and destruction, procedures, the window family,
// geometry, visibility, focus, activation, z-order and window text.
// The queue, timers and the loop live in window_loop.cpp, painting in
// window_paint.cpp.
#include "platform/window.h"

#include <algorithm>
#include <climits>

#include "platform/check.h"
#include "platform/window_state.h"

namespace platform {
namespace win {

namespace {
std::atomic<std::thread::id> gThread{};
}  // namespace

State& state() {
  static State s;
  return s;
}

Shared& shared() {
  static Shared s;
  return s;
}

// Every window call but the few that any thread may make comes here first:
// a call from another thread is a fault of the caller, stopped by the check
// in development and ignored (false) in a release build.
bool onWindowThread() {
  std::thread::id none{};
  std::thread::id self = std::this_thread::get_id();
  const bool onThread = gThread.compare_exchange_strong(none, self) || none == self;
  LEXORA_ASSERT(onThread, "a window-thread call from another thread");
  return onThread;
}

bool isWindowThread() { return gThread.load() == std::this_thread::get_id(); }

Window* find(Hwnd h) {
  if (h == kNoWindow || !onWindowThread()) return nullptr;
  auto& ws = state().windows;
  auto it = ws.find(raw(h));
  return it == ws.end() ? nullptr : it->second.get();
}

Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Rect screenRect(const Window& w) {
  Rect r = w.rect;
  for (Window* p = find(w.parent); p; p = find(p->parent)) r = r.offset(p->rect.left, p->rect.top);
  return r;
}

Rect visibleScreenRect(const Window& w) {
  Rect r = screenRect(w);
  for (Window* p = find(w.parent); p; p = find(p->parent)) r = r.intersect(screenRect(*p));
  if (State& s = state(); s.screen) r = r.intersect(s.screen->bounds());
  return r;
}

bool effectivelyVisible(const Window& w) {
  for (const Window* p = &w; p; p = find(p->parent))
    if (!(p->style & WS_VISIBLE)) return false;
  return true;
}

void bindThreadToCaller() { gThread.store(std::this_thread::get_id()); }

}  // namespace win

using namespace win;

namespace {

// The sibling list a window sits in.
std::vector<Hwnd>& siblingsOf(const Window& w) {
  if (Window* p = find(w.parent)) return p->children;
  return state().topLevels;
}

// The top-level window that owns a top-level window (an owner given as a
// child, such as a page that owns its soft-key bar, stands for its
// top-level window); kNoWindow for an unowned one.
Hwnd ownerTopLevel(const Window& w) {
  if (w.parent != kNoWindow || w.owner == kNoWindow) return kNoWindow;
  Hwnd top = getTopLevel(w.owner);
  return top == w.handle ? kNoWindow : top;
}

// The rectangle a new window gets: a top-level window with a default
// field takes the whole desktop area; a child's default fields are 0.
Rect initialRect(const CreateArgs& args, bool child) {
  Rect r = args.rect;
  bool anyDefault = r.left == kUseDefault || r.top == kUseDefault || r.right == kUseDefault ||
                    r.bottom == kUseDefault;
  if (!anyDefault) return r;
  if (!child) return state().desktop;
  auto fix = [](int v) { return v == kUseDefault ? 0 : v; };
  return {fix(r.left), fix(r.top), fix(r.right), fix(r.bottom)};
}

// Picks the next active window after `gone` stops being one: its owner when
// that shows, else the topmost visible top-level window.
void activateNext(Hwnd gone) {
  State& s = state();
  if (s.active != gone) return;
  s.active = kNoWindow;
  Hwnd next = kNoWindow;
  Window* g = find(gone);
  if (Window* o = g ? find(g->owner) : nullptr;
      o && (o->style & WS_VISIBLE) && !o->destroying && !(o->exStyle & WS_EX_NOACTIVATE))
    next = o->handle;
  for (Hwnd t : s.topLevels) {
    if (next != kNoWindow) break;
    Window* w = find(t);
    if (w && t != gone && (w->style & WS_VISIBLE) && !w->destroying && !(w->exStyle & WS_EX_NOACTIVATE))
      next = t;
  }
  if (next != kNoWindow) setActiveWindow(next);
  requestRepaint();
}

void sendDestroyTree(Hwnd h) {
  Window* w = find(h);
  if (!w) return;
  w->destroying = true;
  sendMessage(h, WM_DESTROY, 0, 0);
  w = find(h);
  if (!w) return;
  std::vector<Hwnd> kids = w->children;
  for (Hwnd c : kids) sendDestroyTree(c);
}

// Children first: WM_NCDESTROY, then the record goes.
void freeTree(Hwnd h) {
  Window* w = find(h);
  if (!w) return;
  std::vector<Hwnd> kids = w->children;
  for (Hwnd c : kids) freeTree(c);
  sendMessage(h, WM_NCDESTROY, 0, 0);
  w = find(h);
  if (!w) return;
  State& s = state();
  auto& sib = siblingsOf(*w);
  sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
  if (s.focus == h) s.focus = kNoWindow;
  forgetTimers(h);
  forgetPen(h);
  {
    std::lock_guard lock(shared().mutex);
    shared().live.erase(raw(h));
  }
  s.windows.erase(raw(h));
}

}  // namespace

// ---- Classes, creation and procedures -------------------------------------

bool registerClass(const WindowClass& cls) {
  if (!onWindowThread() || cls.name.empty() || !cls.proc) return false;
  return state().classes.emplace(cls.name, cls).second;
}

bool isClassRegistered(std::string_view name) {
  return onWindowThread() && state().classes.find(name) != state().classes.end();
}

// Builds the record, links it at the top of its siblings, then lets the
// procedure see WM_CREATE; a refusal (-1) takes the window down again.
Hwnd createWindow(const CreateArgs& args) {
  if (!onWindowThread()) return kNoWindow;
  State& s = state();
  auto cls = s.classes.find(args.className);
  if (cls == s.classes.end()) return kNoWindow;
  bool child = args.style & WS_CHILD;
  Window* parent = find(args.parent);
  if (child && (!parent || parent->destroying)) return kNoWindow;
  if (s.nextHandle >= 0xFFFFFF00u) return kNoWindow;  // handles never wrap

  auto w = std::make_unique<Window>();
  w->handle = Hwnd{s.nextHandle++};
  w->className = cls->first;
  w->proc = cls->second.proc;
  w->style = args.style;
  w->exStyle = args.exStyle;
  w->rect = initialRect(args, child);
  w->parent = child ? args.parent : kNoWindow;
  w->owner = child || !parent ? kNoWindow : args.parent;
  w->id = args.id;
  w->text = args.text;
  Hwnd h = w->handle;
  Window& ref = *w;
  s.windows.emplace(raw(h), std::move(w));
  {
    std::lock_guard lock(shared().mutex);
    shared().live.insert(raw(h));
  }
  auto& sib = siblingsOf(ref);
  sib.insert(sib.begin(), h);

  CreateStruct cs{args.createParam, args.parent, args.id, ref.rect, args.style, ref.className, args.text};
  if (sendMessage(h, WM_CREATE, 0, reinterpret_cast<LParam>(&cs)) == -1) {
    destroyWindow(h);
    return kNoWindow;
  }
  Window* again = find(h);
  if (!again) return kNoWindow;
  Rect r = again->rect;
  sendMessage(h, WM_SIZE, SIZE_RESTORED, makePointLParam(r.width(), r.height()));
  sendMessage(h, WM_MOVE, 0, makePointLParam(r.left, r.top));
  again = find(h);
  if (!again) return kNoWindow;
  if (again->style & WS_VISIBLE) {
    invalidateRect(h, nullptr, true);
    if (!child) setActiveWindow(h);
  }
  return h;
}

bool destroyWindow(Hwnd h) {
  Window* w = find(h);
  if (!w || w->destroying) return false;
  State& s = state();
  // Owned windows go first, as on the handset.
  std::vector<Hwnd> owned;
  for (Hwnd t : s.topLevels)
    if (Window* o = find(t); o && o->owner == h) owned.push_back(t);
  for (Hwnd o : owned) destroyWindow(o);

  w = find(h);
  if (!w || w->destroying) return false;
  if (effectivelyVisible(*w)) invalidateScreen(visibleScreenRect(*w));
  bool wasTop = w->parent == kNoWindow;
  sendDestroyTree(h);
  freeTree(h);
  if (wasTop) activateNext(h);
  if (s.active == h) s.active = kNoWindow;
  return true;
}

WndProc setWindowProc(Hwnd h, WndProc proc) {
  Window* w = find(h);
  if (!w || !proc) return nullptr;
  WndProc old = w->proc;
  w->proc = proc;
  return old;
}

WndProc getWindowProc(Hwnd h) {
  Window* w = find(h);
  return w ? w->proc : nullptr;
}

LResult callWindowProc(WndProc proc, Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam) {
  if (!proc) return defWindowProc(h, msg, wParam, lParam);
  return proc(h, msg, wParam, lParam);
}

// What a window does with a message that its procedure passes on: text is
// kept, the background filled from the class, painting validates, closing
// destroys.
LResult defWindowProc(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam) {
  Window* w = find(h);
  if (!w) return 0;
  switch (msg) {
    case WM_SETTEXT: {
      auto* p = reinterpret_cast<const char16_t*>(lParam);
      w->text = p ? std::u16string(p) : std::u16string();
      if (w->parent == kNoWindow && h == state().active) requestRepaint();
      return 1;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LResult>(w->text.size());
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char16_t*>(lParam);
      if (!out || wParam == 0) return 0;
      std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      std::copy_n(w->text.data(), n, out);
      out[n] = 0;
      return static_cast<LResult>(n);
    }
    case WM_ERASEBKGND: {
      auto cls = state().classes.find(w->className);
      if (cls == state().classes.end() || !cls->second.background || !wParam) return 0;
      std::uint32_t c = *cls->second.background;
      auto* dc = reinterpret_cast<gdi::Dc*>(wParam);
      dc->fillRect(getClientRect(h), gdi::rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
      return 1;
    }
    case WM_PAINT: {
      PaintScope paint(h);
      return 0;
    }
    case WM_CLOSE:
      destroyWindow(h);
      return 0;
    default:
      return 0;
  }
}

std::intptr_t setUserData(Hwnd h, std::intptr_t value) {
  Window* w = find(h);
  if (!w) return 0;
  std::intptr_t old = w->userData;
  w->userData = value;
  return old;
}

std::intptr_t getUserData(Hwnd h) {
  Window* w = find(h);
  return w ? w->userData : 0;
}

std::uint32_t getStyle(Hwnd h) {
  Window* w = find(h);
  return w ? w->style : 0;
}

void setStyle(Hwnd h, std::uint32_t style) {
  if (Window* w = find(h)) w->style = style;
}

std::uint32_t getExStyle(Hwnd h) {
  Window* w = find(h);
  return w ? w->exStyle : 0;
}

std::string getClassName(Hwnd h) {
  Window* w = find(h);
  return w ? w->className : std::string();
}

// ---- Messages ---------------------------------------------------------------

LResult sendMessage(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam) {
  Window* w = find(h);
  if (!w || !w->proc) return 0;
  return w->proc(h, msg, wParam, lParam);
}

bool isWindow(Hwnd h) {
  if (h == kNoWindow) return false;
  std::lock_guard lock(shared().mutex);
  return shared().live.count(raw(h)) != 0;
}

// ---- Geometry, visibility and state -------------------------------------------

namespace {

// Whether `w` is owned, directly or down a chain of owners, by the
// top-level window `top`.
bool ownedBy(const Window& w, Hwnd top) {
  for (Hwnd owner = ownerTopLevel(w); owner != kNoWindow;) {
    if (owner == top) return true;
    Window* o = find(owner);
    owner = o ? ownerTopLevel(*o) : kNoWindow;
  }
  return false;
}

// The visible windows `top` owns go with it when it is minimised and come
// back with it: each is marked, so nothing that was hidden before returns.
void hideOwnedWindows(Hwnd top) {
  for (Hwnd t : std::vector<Hwnd>(state().topLevels)) {
    Window* w = find(t);
    if (!w || !(w->style & WS_VISIBLE) || !ownedBy(*w, top)) continue;
    showWindow(t, SW_HIDE);
    if (Window* again = find(t)) again->hiddenWithOwner = true;
  }
}

void showOwnedWindows(Hwnd top) {
  std::vector<Hwnd> tops = state().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {  // bottom up: the order stays
    Window* w = find(*it);
    if (!w || !w->hiddenWithOwner || !ownedBy(*w, top)) continue;
    w->hiddenWithOwner = false;
    showWindow(*it, SW_SHOWNA);
  }
}

}  // namespace

bool showWindow(Hwnd h, int command) {
  Window* w = find(h);
  if (!w) return false;
  bool was = w->style & WS_VISIBLE;
  bool show = command != SW_HIDE && command != SW_MINIMIZE;
  bool topLevel = w->parent == kNoWindow;
  if (show) w->hiddenWithOwner = false;
  if (show == was) {
    if (show && command != SW_SHOWNA && topLevel) setActiveWindow(h);
    return was;
  }
  sendMessage(h, WM_SHOWWINDOW, show ? 1 : 0, 0);
  w = find(h);
  if (!w) return was;
  if (show) {
    w->style |= WS_VISIBLE;
    invalidateScreen(visibleScreenRect(*w));
    if (topLevel && w->minimised) {
      w->minimised = false;
      showOwnedWindows(h);
      if (state().minimiseHook) state().minimiseHook(h, false);
    }
    if (topLevel && command != SW_SHOWNA) setActiveWindow(h);
  } else {
    invalidateScreen(visibleScreenRect(*w));
    w->style &= ~WS_VISIBLE;
    if (topLevel && command == SW_MINIMIZE) {
      w->minimised = true;
      hideOwnedWindows(h);
      if (state().minimiseHook) state().minimiseHook(h, true);
    }
    if (topLevel) activateNext(h);
  }
  return was;
}

bool isMinimised(Hwnd h) {
  Window* w = find(h);
  return w && w->minimised;
}

void setMinimiseHook(std::function<void(Hwnd, bool)> hook) {
  if (onWindowThread()) state().minimiseHook = std::move(hook);
}

bool isWindowVisible(Hwnd h) {
  Window* w = find(h);
  return w && effectivelyVisible(*w);
}

// Moving always repaints the old and the new place: the screen has no
// other memory of what was under a window.
bool moveWindow(Hwnd h, const Rect& rect, bool /*repaint*/) {
  Window* w = find(h);
  if (!w) return false;
  Rect old = w->rect;
  if (effectivelyVisible(*w)) invalidateScreen(visibleScreenRect(*w));
  w->rect = rect;
  if (effectivelyVisible(*w)) invalidateScreen(visibleScreenRect(*w));
  if (old.left != rect.left || old.top != rect.top)
    sendMessage(h, WM_MOVE, 0, makePointLParam(rect.left, rect.top));
  if (old.width() != rect.width() || old.height() != rect.height())
    sendMessage(h, WM_SIZE, SIZE_RESTORED, makePointLParam(rect.width(), rect.height()));
  return true;
}

bool enableWindow(Hwnd h, bool enable) {
  Window* w = find(h);
  if (!w) return false;
  bool wasDisabled = w->style & WS_DISABLED;
  if (wasDisabled != enable) return wasDisabled;
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  invalidateRect(h, nullptr, true);
  sendMessage(h, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool isWindowEnabled(Hwnd h) {
  Window* w = find(h);
  return w && !(w->style & WS_DISABLED);
}

Rect getWindowRect(Hwnd h) {
  Window* w = find(h);
  return w ? screenRect(*w) : Rect{};
}

Rect getClientRect(Hwnd h) {
  Window* w = find(h);
  return w ? Rect{0, 0, w->rect.width(), w->rect.height()} : Rect{};
}

Rect getParentRect(Hwnd h) {
  Window* w = find(h);
  return w ? w->rect : Rect{};
}

Point clientToScreen(Hwnd h, Point p) {
  Rect r = getWindowRect(h);
  return {p.x + r.left, p.y + r.top};
}

Point screenToClient(Hwnd h, Point p) {
  Rect r = getWindowRect(h);
  return {p.x - r.left, p.y - r.top};
}

// ---- Family ---------------------------------------------------------------------

Hwnd getParent(Hwnd h) {
  Window* w = find(h);
  return w ? w->parent : kNoWindow;
}

Hwnd getOwner(Hwnd h) {
  Window* w = find(h);
  return w ? w->owner : kNoWindow;
}

Hwnd getTopLevel(Hwnd h) {
  Window* w = find(h);
  while (w && w->parent != kNoWindow) w = find(w->parent);
  return w ? w->handle : kNoWindow;
}

std::vector<Hwnd> getChildren(Hwnd h) {
  Window* w = find(h);
  return w ? w->children : std::vector<Hwnd>{};
}

std::vector<Hwnd> getTopLevelWindows() {
  return onWindowThread() ? state().topLevels : std::vector<Hwnd>{};
}

int getDlgCtrlId(Hwnd h) {
  Window* w = find(h);
  return w ? w->id : 0;
}

Hwnd getDlgItem(Hwnd parent, int id) {
  Window* p = find(parent);
  if (!p) return kNoWindow;
  // Creation order among equal ids: the oldest wins, as the handset's search does.
  Hwnd found = kNoWindow;
  for (Hwnd c : p->children)
    if (Window* w = find(c); w && w->id == id) found = c;
  return found;
}

Hwnd findWindow(std::string_view className, std::optional<std::u16string_view> title) {
  if (!onWindowThread()) return kNoWindow;
  for (Hwnd t : state().topLevels) {
    Window* w = find(t);
    if (w && w->className == className && (!title || w->text == *title)) return t;
  }
  return kNoWindow;
}

namespace {
// The deepest visible child of `h` under a screen point, topmost first.
Hwnd deepestAt(Hwnd h, Point p) {
  Window* w = find(h);
  if (!w || !(w->style & WS_VISIBLE) || !visibleScreenRect(*w).contains(p)) return kNoWindow;
  if (w->shaped) {
    Rect r = screenRect(*w);
    if (!w->shape.contains({p.x - r.left, p.y - r.top})) return kNoWindow;
  }
  for (Hwnd c : w->children)
    if (Hwnd hit = deepestAt(c, p); hit != kNoWindow) return hit;
  return h;
}
}  // namespace

bool setWindowRegion(Hwnd h, const gdi::Region& region) {
  Window* w = find(h);
  if (!w) return false;
  w->shaped = !region.empty();
  w->shape = region;
  invalidateRect(h, nullptr, true);
  return true;
}

Hwnd windowFromPoint(Point p) {
  if (!onWindowThread()) return kNoWindow;
  for (Hwnd t : state().topLevels)
    if (Hwnd hit = deepestAt(t, p); hit != kNoWindow) return hit;
  return kNoWindow;
}

// ---- Z-order, focus, activation ---------------------------------------------

namespace {

// The window manager's rule: an owned top-level window always stays above
// the window that owns it. A window found below its owner moves to just
// above it (windows between keep their order), so raising an owner brings
// what it owns along. Owner chains end (an owner is always older), so this
// settles.
void keepOwnedAbove() {
  auto& tops = state().topLevels;
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t i = 0; i < tops.size() && !moved; ++i) {
      Window* w = find(tops[i]);
      Hwnd owner = w ? ownerTopLevel(*w) : kNoWindow;
      if (owner == kNoWindow) continue;
      auto at = std::find(tops.begin(), tops.begin() + static_cast<std::ptrdiff_t>(i), owner);
      if (at == tops.begin() + static_cast<std::ptrdiff_t>(i)) continue;  // owner lies below: fine
      Hwnd h = tops[i];
      tops.erase(tops.begin() + static_cast<std::ptrdiff_t>(i));
      tops.insert(at, h);
      if (effectivelyVisible(*w)) invalidateScreen(visibleScreenRect(*w));
      moved = true;
    }
  }
}

// The window that takes the activation in place of a disabled top-level
// window: the topmost visible, enabled, activatable window it owns (a modal
// dialog), followed down a chain of nested dialogs. kNoWindow when none.
Hwnd modalWindowOf(Hwnd h) {
  for (Hwnd t : state().topLevels) {
    Window* w = find(t);
    if (!w || w->destroying || ownerTopLevel(*w) != h) continue;
    if (!(w->style & WS_VISIBLE) || (w->exStyle & WS_EX_NOACTIVATE)) continue;
    if (!(w->style & WS_DISABLED)) return t;
    if (Hwnd deeper = modalWindowOf(t); deeper != kNoWindow) return deeper;
  }
  return kNoWindow;
}

}  // namespace

bool setWindowZOrder(Hwnd h, Hwnd insertAfter) {
  Window* w = find(h);
  if (!w || h == insertAfter) return false;
  auto& sib = siblingsOf(*w);
  std::vector<Hwnd> order = sib;
  order.erase(std::remove(order.begin(), order.end(), h), order.end());
  if (insertAfter == kHwndTop) {
    order.insert(order.begin(), h);
  } else if (insertAfter == kHwndBottom) {
    order.push_back(h);
  } else {
    auto at = std::find(order.begin(), order.end(), insertAfter);
    if (at == order.end()) return false;
    order.insert(at + 1, h);
  }
  if (order == sib) return true;
  sib = std::move(order);
  if (effectivelyVisible(*w)) invalidateScreen(visibleScreenRect(*w));
  if (w->parent == kNoWindow) keepOwnedAbove();
  return true;
}

Hwnd setFocus(Hwnd h) {
  if (!onWindowThread()) return kNoWindow;
  State& s = state();
  Hwnd old = s.focus;
  if (h == old) return old;
  Window* w = find(h);
  if (h != kNoWindow && (!w || w->destroying)) return kNoWindow;
  if (h != kNoWindow) {
    Hwnd top = getTopLevel(h);
    // A window disabled by a modal dialog takes no keyboard input: the focus
    // stays where the dialog has it, and the dialog stays on top.
    if (!isWindowEnabled(top) && modalWindowOf(top) != kNoWindow) return kNoWindow;
    if (top != s.active) setActiveWindow(top);
  }
  s.focus = h;
  if (isWindow(old)) sendMessage(old, WM_KILLFOCUS, static_cast<WParam>(raw(h)), 0);
  if (h != kNoWindow && s.focus == h) sendMessage(h, WM_SETFOCUS, static_cast<WParam>(raw(old)), 0);
  return old;
}

Hwnd getFocus() { return onWindowThread() ? state().focus : kNoWindow; }

bool setActiveWindow(Hwnd h) {
  Window* w = find(h);
  if (!w || w->parent != kNoWindow || w->destroying) return false;
  // Activating a window disabled by a modal dialog activates the dialog.
  if (w->style & WS_DISABLED)
    if (Hwnd modal = modalWindowOf(h); modal != kNoWindow) {
      setWindowZOrder(h, kHwndTop);  // the dialog comes along above it
      return setActiveWindow(modal);
    }
  State& s = state();
  setWindowZOrder(h, kHwndTop);
  if (w->exStyle & WS_EX_NOACTIVATE) return false;
  if (s.active == h) return true;
  Hwnd old = s.active;
  s.active = h;
  requestRepaint();
  if (isWindow(old)) sendMessage(old, WM_ACTIVATE, makeWParam(WA_INACTIVE, 0), static_cast<LParam>(raw(h)));
  if (s.active == h) sendMessage(h, WM_ACTIVATE, makeWParam(WA_ACTIVE, 0), static_cast<LParam>(raw(old)));
  return true;
}

Hwnd getActiveWindow() { return onWindowThread() ? state().active : kNoWindow; }

Hwnd getMainWindow() {
  if (!onWindowThread()) return kNoWindow;
  Hwnd best = kNoWindow;
  for (Hwnd t : state().topLevels) {
    Window* w = find(t);
    if (w && w->owner == kNoWindow && !w->destroying && (best == kNoWindow || raw(t) < raw(best))) best = t;
  }
  return best;
}

// ---- Text -----------------------------------------------------------------------

bool setWindowText(Hwnd h, std::u16string_view text) {
  if (!isWindowThread()) {
    if (!isWindow(h)) return false;
    Entry e;
    e.kind = Entry::Kind::SetText;
    e.hwnd = h;
    e.text = std::u16string(text);
    pushEntry(std::move(e));
    return true;
  }
  if (!find(h)) return false;
  std::u16string copy(text);
  return sendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LParam>(copy.c_str())) != 0;
}

// A procedure may claim any length; this is the most we ever read.
static constexpr LResult kTextLimit = 1 << 24;

std::u16string getWindowText(Hwnd h) {
  if (!find(h)) return {};
  LResult n = sendMessage(h, WM_GETTEXTLENGTH, 0, 0);
  if (n <= 0) return {};
  n = std::min(n, kTextLimit);
  std::u16string buf(static_cast<std::size_t>(n) + 1, u'\0');
  LResult got = sendMessage(h, WM_GETTEXT, buf.size(), reinterpret_cast<LParam>(buf.data()));
  buf.resize(static_cast<std::size_t>(std::clamp<LResult>(got, 0, n)));
  return buf;
}

// ---- Reset ------------------------------------------------------------------------

void resetWindowSystem() {
  bindThreadToCaller();
  State& s = state();
  std::vector<Hwnd> tops = s.topLevels;
  for (Hwnd t : tops) destroyWindow(t);
  s.windows.clear();
  s.topLevels.clear();
  s.classes.clear();
  s.focus = s.active = kNoWindow;
  std::deque<Entry> dropped;  // freed outside the lock: a payload's destructor may post
  {
    std::lock_guard lock(shared().mutex);
    shared().live.clear();
    dropped.swap(shared().queue);
  }
  dropped.clear();
  resetLoop();
  resetPaint();
}

}  // namespace platform
