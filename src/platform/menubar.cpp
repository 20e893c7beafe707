/*
 * Keeps a table of soft-key bars by window handle and turns key presses into commands for the
 * owning window. create adds an entry and WM_DESTROY removes it, so lookups with a stale handle
 * find nothing. Pen releases and handset keys both reach pressKey, which posts a plain command or
 * passes a submenu to the installed opener. chooseCommand takes another path: it searches the
 * visible bar's menu for a command and sends it to the owner, asking an installed callback about
 * submenu items.
 */
#include "platform/menubar.h"

#include <algorithm>
#include <map>

#include "platform/automation.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/gdi.h"

namespace platform::menubar {
namespace {

constexpr char kClassName[] = "menu_worker";
constexpr gdi::Color kBarColor = gdi::rgb(40, 72, 112);
constexpr gdi::Color kKeyText = gdi::rgb(255, 255, 255);
constexpr gdi::Color kGreyText = gdi::rgb(140, 150, 165);

// The menu is borrowed from the resources, while the texts and enabled flags belong to the bar, so
// changing a key leaves the resource as it was. Index 0 is the left key.
struct Bar {
  Hwnd owner = kNoWindow;
  const resource::Menu* menu = nullptr;
  std::u16string text[2];
  bool enabled[2] = {true, true};
};

// Map entries stay in place as others come and go, so a pointer from find holds until that bar
// itself is destroyed.
std::map<Hwnd, Bar>& bars() {
  static std::map<Hwnd, Bar> b;
  return b;
}

LiveCommandState& liveCommandState() {
  static LiveCommandState state;
  return state;
}

PopupOpener& popupOpener() {
  static PopupOpener opener;
  return opener;
}

Bar* find(Hwnd bar) {
  auto it = bars().find(bar);
  return it == bars().end() ? nullptr : &it->second;
}

// The key under a point of the bar's client area: left half 0, right half 1.
int keyAt(Hwnd bar, Point p) { return p.x < getClientRect(bar).width() / 2 ? 0 : 1; }

void paint(Hwnd window) {
  PaintScope paint(window);
  gdi::Dc& dc = paint.dc();
  Rect client = getClientRect(window);
  dc.fillRect(client, kBarColor);
  const Bar* bar = find(window);
  if (bar == nullptr) return;
  // The same halving as in keyAt, so what is drawn matches what is pressed. At width 241 the left
  // key covers 0 to 119 and the right key gets the extra pixel.
  int half = client.width() / 2;
  Rect keys[2] = {{0, 0, half, client.bottom}, {half, 0, client.right, client.bottom}};
  for (int k = 0; k < 2; ++k) {
    dc.setTextColor(bar->enabled[k] ? kKeyText : kGreyText);
    dc.drawText(bar->text[k], keys[k], gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
  }
  dc.line({half, client.height() / 4}, {half, client.height() * 3 / 4}, kGreyText);
}

LResult barProc(Hwnd window, std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_PAINT:
      paint(window);
      return 0;
    // The key acts where the pen is lifted; the press is consumed without effect.
    case WM_LBUTTONUP:
      pressKey(window, keyAt(window, pointFromLParam(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      return 0;
    case WM_DESTROY:
      bars().erase(window);
      return 0;
    default:
      return defWindowProc(window, msg, wParam, lParam);
  }
}

// The class, and the hooks through which the handset's soft-key buttons and
// automation's `menu` command reach the visible bar.
bool registerBarClass() {
  // A registered class also means the hooks below are installed, so later bars skip both.
  if (isClassRegistered(kClassName)) return true;
  display::setSoftKeyPresser([](display::SoftKey key) {
    Hwnd bar = visibleBar();
    if (bar == kNoWindow || !isKeyEnabled(bar, static_cast<int>(key))) return false;
    pressKey(bar, static_cast<int>(key));
    return true;
  });
  automation::setMenuHandler([](int command) { return chooseCommand(command); });
  return registerClass({.name = kClassName, .proc = barProc});
}

}  // namespace

// Multiplying first keeps the fraction until the end: 120 dpi gives 3120 / 96 = 32, where 120 / 96
// alone would round to 1.
int barHeight() { return 26 * device::logicalDpi() / 96; }

Rect workArea() {
  gdi::Surface* surface = screenSurface();
  Rect screen = surface ? surface->bounds() : Rect{0, 0, device::screenWidth(), device::screenHeight()};
  Rect area = desktopArea().intersect(screen);
  if (area.empty()) area = screen;
  // The band is kept free whether or not a bar exists. On a 320 pixel screen with a 26 pixel bar
  // the bottom is at most 294, and never above the top.
  area.bottom = std::max(area.top, std::min(area.bottom, screen.bottom - barHeight()));
  return area;
}

Hwnd create(Hwnd owner, int menuId) {
  const resource::Menu* menu = resource::findMenu(menuId);
  if (menu == nullptr || !registerBarClass()) return kNoWindow;
  int width = device::screenWidth();
  int height = device::screenHeight();
  Hwnd bar = createWindow({.className = kClassName,
                           .style = WS_POPUP | WS_VISIBLE,
                           .rect = {0, height - barHeight(), width, height},
                           .parent = owner,
                           .exStyle = WS_EX_NOACTIVATE});  // the owner stays the active window
  if (bar == kNoWindow) return kNoWindow;
  Bar& b = bars()[bar];
  b.owner = owner;
  b.menu = menu;
  // A menu with one item leaves the right key blank yet enabled, which is why pressKey checks the
  // item count as well.
  for (int k = 0; k < 2 && k < static_cast<int>(menu->items.size()); ++k) b.text[k] = menu->items[k].text;
  // A paint that came before the entry existed would have drawn only the background.
  invalidateRect(bar, nullptr);
  return bar;
}

Hwnd ownerOf(Hwnd bar) {
  const Bar* b = find(bar);
  return b ? b->owner : kNoWindow;
}

const resource::Menu* menuOf(Hwnd bar) {
  const Bar* b = find(bar);
  return b ? b->menu : nullptr;
}

void enableKey(Hwnd bar, int key, bool enable) {
  Bar* b = find(bar);
  if (b == nullptr || key < 0 || key > 1) return;
  b->enabled[key] = enable;
  invalidateRect(bar, nullptr);
}

bool isKeyEnabled(Hwnd bar, int key) {
  const Bar* b = find(bar);
  return b != nullptr && key >= 0 && key <= 1 && b->enabled[key];
}

void setKeyText(Hwnd bar, int key, std::u16string_view text) {
  Bar* b = find(bar);
  if (b == nullptr || key < 0 || key > 1) return;
  b->text[key] = std::u16string(text);
  invalidateRect(bar, nullptr);
}

void pressKey(Hwnd bar, int key) {
  Bar* b = find(bar);
  if (b == nullptr || key < 0 || key > 1 || !b->enabled[key]) return;
  if (key >= static_cast<int>(b->menu->items.size())) return;
  // This must stay a reference into the menu's own items: the popup opener works out the position
  // from the item's address, which a copy would break.
  const resource::MenuItem& item = b->menu->items[key];
  if (!item.items.empty()) {
    if (popupOpener()) popupOpener()(bar, item);
    return;
  }
  if (item.command != 0) postMessage(b->owner, WM_COMMAND, static_cast<WParam>(item.command), 0);
}

Hwnd visibleBar() {
  for (Hwnd w : getTopLevelWindows())
    if (find(w) != nullptr && isWindowVisible(w)) return w;
  return kNoWindow;
}

namespace {
bool holdsCommand(const std::vector<resource::MenuItem>& items, int command) {
  // Only items that can be chosen count, at any depth; a separator or a submenu's parent with the
  // same number does not match.
  for (const auto& item : items)
    if ((!item.separator && item.items.empty() && item.command == command) || holdsCommand(item.items, command))
      return true;
  return false;
}
}  // namespace

// Enabled (1), greyed (0) or not there (-1) in the submenu at `position`.
int submenuCommandState(Hwnd bar, int position, const resource::MenuItem& item, int command) {
  // The resource knows nothing of greying, so the fallback answers only 1 or -1.
  if (liveCommandState()) return liveCommandState()(bar, position, command);
  return holdsCommand(item.items, command) ? 1 : -1;
}

bool chooseCommand(int command) {
  Hwnd bar = visibleBar();
  // No entry is stored under kNoWindow, so this lookup also covers the case of no visible bar.
  const Bar* b = find(bar);
  if (b == nullptr) return false;
  const auto& items = b->menu->items;
  for (int position = 0; position < static_cast<int>(items.size()); ++position) {
    const resource::MenuItem& item = items[position];
    int state = -1;
    if (item.items.empty())
      state = item.command == command ? (position < 2 && !b->enabled[position] ? 0 : 1) : -1;
    else
      state = submenuCommandState(bar, position, item, command);
    if (state < 0) continue;
    // The first position holding the command decides: a greyed match ends the search even if a
    // later item has the same command.
    if (state == 0) return false;
    // Sent rather than posted as in pressKey, so the owner has handled the command before true is
    // returned.
    sendMessage(b->owner, WM_COMMAND, static_cast<WParam>(command), 0);
    return true;
  }
  return false;
}

void setLiveCommandState(LiveCommandState state) { liveCommandState() = std::move(state); }

void setPopupOpener(PopupOpener opener) { popupOpener() = std::move(opener); }

}  // namespace platform::menubar
