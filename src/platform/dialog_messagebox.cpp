// Message boxes: a dialog built on the spot, laid out from its text, with a
// title strip holding the caption and a row of buttons.
#include <algorithm>
#include <map>

#include "platform/controls.h"
#include "platform/dialog_internal.h"
#include "platform/menubar.h"

namespace platform::dialog {
namespace {

// Must differ from the button identifiers: layout() finds the text control by it, and a WM_COMMAND
// carrying it matches no button in boxProc, so it ends nothing.
constexpr int kTextId = 0xFFFF;
constexpr gdi::Color kTitle = gdi::rgb(40, 72, 112);
constexpr gdi::Color kFrame = gdi::rgb(40, 72, 112);

struct Box {
  std::u16string text;
  std::u16string caption;
  unsigned type = MB_OK;
};

// Borrowed pointers to the Box that lives on messageBox()'s stack. An entry exists from
// WM_INITDIALOG to WM_DESTROY; nested boxes each have their own.
std::map<Hwnd, const Box*>& boxes() {
  static std::map<Hwnd, const Box*> b;
  return b;
}

struct ButtonSpec {
  int id;
  const char16_t* text;
};

// Never empty, which layout() relies on when it divides by the count and boxProc when it takes
// front(). The order is the left-to-right order on screen, and the first button gets the initial
// focus.
std::vector<ButtonSpec> buttonsFor(unsigned type) {
  // The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 0x04.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"确定"}, {IDCANCEL, u"取消"}};
    case MB_YESNOCANCEL: return {{IDYES, u"是"}, {IDNO, u"否"}, {IDCANCEL, u"取消"}};
    case MB_YESNO: return {{IDYES, u"是"}, {IDNO, u"否"}};
    default: return {{IDOK, u"确定"}};
  }
}

int closeResult(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
  }
}

int fontHeight() { return gdi::systemFont().height(); }
int titleHeight() { return fontHeight() * 3 / 2; }

// Height of the text word-wrapped to `width`.
int measure(std::u16string_view text, int width) {
  // The one-pixel surface only supplies a Dc to measure with; DT_CALCRECT grows the rectangle and
  // draws nothing.
  gdi::Surface scratch(1, 1);
  gdi::Dc dc(scratch, {0, 0}, scratch.bounds());
  Rect r{0, 0, width, 0};
  dc.drawText(text, r, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_CENTER);
  // Empty text still takes up one line.
  return std::max(r.height(), fontHeight());
}

// Size and place from the text: most of the screen's width, centred in the
// work area (above the soft-key band, never taller than it); the text
// centred under the title strip, the buttons side by side below it.
void layout(Hwnd h, const Box& box) {
  Rect desk = menubar::workArea();
  int fh = fontHeight();
  // A work area 480 wide gives margins of 480 / 14 = 34 and a box of 412; the margin is never
  // under 4.
  int width = desk.width() - 2 * std::max(4, desk.width() / 14);
  int pad = fh * 2 / 3;
  int textHeight = measure(box.text, width - 2 * pad);
  int buttonHeight = fh * 9 / 5;
  int height = std::min(desk.height(), titleHeight() + pad + textHeight + pad + buttonHeight + pad);
  int left = desk.left + (desk.width() - width) / 2;
  // One text line above the true centre, but not above the work area's top.
  int top = desk.top + std::max(0, (desk.height() - height) / 2 - fh);
  moveWindow(h, {left, top, left + width, top + height});
  moveWindow(getDlgItem(h, kTextId), {pad, titleHeight() + pad, width - pad, titleHeight() + pad + textHeight});
  std::vector<ButtonSpec> specs = buttonsFor(box.type);
  int n = static_cast<int>(specs.size());
  // With width 412, a font height of 24 and three buttons, pad is 16, so (412 - 64) / 3 = 116 is
  // capped to 96. The gap is then (412 - 288) / 4 = 31, and the buttons start at 31, 158 and 285.
  int bw = std::min((width - (n + 1) * pad) / n, fh * 4);
  int gap = (width - n * bw) / (n + 1);
  for (int i = 0; i < n; ++i) {
    int x = gap + i * (bw + gap);
    moveWindow(getDlgItem(h, specs[static_cast<std::size_t>(i)].id), {x, height - pad - buttonHeight, x + bw, height - pad});
  }
}

void paint(Hwnd h, const Box& box) {
  PaintScope scope(h);
  gdi::Dc& dc = scope.dc();
  Rect r = getClientRect(h);
  dc.fillRect(r, gdi::kWhite);
  Rect title{0, 0, r.right, titleHeight()};
  dc.fillRect(title, kTitle);
  // Drawn after both fills, which would otherwise cover it.
  dc.frameRect(r, kFrame, std::max(1, fontHeight() / 12));
  dc.setTextColor(gdi::kWhite);
  Rect caption{fontHeight() / 2, 0, r.right - fontHeight() / 2, title.bottom};
  dc.drawText(box.caption, caption, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_END_ELLIPSIS);
}

LResult boxProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_INITDIALOG) {
    const Box* box = reinterpret_cast<const Box*>(l);
    boxes()[h] = box;
    layout(h, *box);
    makeDialogBar(h, false);
    Hwnd first = getDlgItem(h, buttonsFor(box->type).front().id);
    if (first != kNoWindow) setFocus(first);
    // Zero keeps the focus set just above.
    return 0;
  }
  // Messages that arrive before WM_INITDIALOG or after WM_DESTROY find no box and are left to the
  // dialog's default handling.
  auto it = boxes().find(h);
  if (it == boxes().end()) return 0;
  const Box& box = *it->second;
  switch (msg) {
    case WM_PAINT: paint(h, box); return 1;
    case WM_CLOSE: endDialog(h, closeResult(box.type)); return 1;
    case WM_COMMAND:
      for (const ButtonSpec& b : buttonsFor(box.type))
        if (static_cast<int>(loWord(w)) == b.id) endDialog(h, b.id);
      // Reported as handled even when no button matched, so the default IDOK / IDCANCEL handling
      // cannot end a box with an answer it does not offer.
      return 1;
    case WM_DESTROY: boxes().erase(it); return 0;
    default: return 0;
  }
}

}  // namespace

int messageBox(Hwnd owner, std::u16string_view text, std::u16string_view caption, unsigned type) {
  Box box{std::u16string(text.substr(0, std::min<std::size_t>(text.size(), 4096))), std::u16string(caption), type};
  // The size is nominal; layout() sets the real one during WM_INITDIALOG.
  resource::Dialog tpl{.caption = box.caption, .cx = 1, .cy = 1};
  tpl.controls.push_back({.className = controls::kStaticClass, .text = box.text, .id = kTextId, .style = controls::SS_CENTER});
  for (const ButtonSpec& b : buttonsFor(type))
    tpl.controls.push_back({.className = controls::kButtonClass, .text = b.text, .id = b.id, .style = WS_TABSTOP});
  // The address of the local box reaches boxProc as WM_INITDIALOG's lParam; it stays valid because
  // runModal returns only once the dialog is over.
  return runModal(tpl, owner, boxProc, reinterpret_cast<LParam>(&box));
}

}  // namespace platform::dialog
