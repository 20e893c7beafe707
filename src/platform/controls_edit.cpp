// The "EDIT" control: the window side of EditText (controls_edit_text.h):
// line layout, painting with selection and caret, keys, characters, pen
// selection, the vertical scroll bar and the EM_ messages.
#include <algorithm>
#include <map>

#include "platform/controls.h"
#include "platform/controls_edit_text.h"
#include "platform/controls_internal.h"
#include "platform/controls_scrollbar.h"
#include "platform/line_break.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace platform::controls {
namespace {

// Each box has an Edit record keyed by its window; editProc looks it up and passes the message to
// the text, input or edit-message handler. Changes of text and selection are made in EditText and
// then go through refresh, which rebuilds the lines before it scrolls to the caret and asks for a
// repaint; edits also pass through changed, which tells the parent. The lines are offsets into the
// text, so they go stale when the text, font, width or password character changes. Code that
// measures or hit-tests indexes them unchecked and needs a current layout with at least one line.
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;
constexpr gdi::Color kText = gdi::rgb(0, 0, 0);
constexpr gdi::Color kGreyText = gdi::rgb(128, 128, 128);
constexpr gdi::Color kHighlight = gdi::rgb(49, 106, 197);
constexpr gdi::Color kHighlightText = gdi::rgb(255, 255, 255);
constexpr gdi::Color kBorder = gdi::rgb(128, 138, 150);  // WS_BORDER

// A half-open range of UTF-16 units. An empty line has start equal to end.
struct Line {
  std::size_t start = 0;  // first unit
  std::size_t end = 0;    // past the last shown unit (the break excluded)
};

struct Edit {
  EditText text;
  // The style bits given at creation. WS_VSCROLL and WS_BORDER are read live through getStyle
  // instead.
  std::uint32_t style = 0;
  char16_t passwordChar = 0;
  bool readOnly = false;
  bool focused = false;
  bool modified = false;
  // A pen selection is in progress; a drag of the scroll bar's thumb is tracked by bar itself.
  bool dragging = false;
  gdi::Font font = gdi::systemFont();
  int firstLine = 0;   // multi-line: first line shown
  int scrollX = 0;     // one line: pixels scrolled off the left
  // -1 means no x is remembered, and verticalTarget then takes it from the caret.
  int wantX = -1;      // Up/Down keep this x
  ScrollBar bar;
  std::vector<Line> lines;  // layout for the current text and width
};

std::map<Hwnd, Edit>& edits() {
  static std::map<Hwnd, Edit> e;
  return e;
}

// The pointer stays good while other boxes come and go, since map entries do not move, but not
// past this window's WM_NCDESTROY.
Edit* find(Hwnd h) {
  auto it = edits().find(h);
  return it == edits().end() ? nullptr : &it->second;
}

bool hasBar(Hwnd h, const Edit& e) { return e.text.multiline() && (getStyle(h) & WS_VSCROLL); }

int borderWidth(Hwnd h) { return (getStyle(h) & WS_BORDER) ? 1 : 0; }

// Where the text goes: the client area less the border, the margins and
// the bar.
Rect textArea(Hwnd h, const Edit& e) {
  Rect c = getClientRect(h);
  int b = borderWidth(h);
  c = {c.left + b, c.top + b, c.right - b, c.bottom - b};
  int right = c.right - kMarginX - (hasBar(h, e) ? scrollBarWidth() : 0);
  // The max calls keep a very small window from giving a rectangle of negative size. A borderless
  // 100 by 20 client with a 6 pixel bar gives x 2 to 92 and y 1 to 19.
  return {c.left + kMarginX, c.top + kMarginY, std::max(c.left + kMarginX, right), std::max(c.top + kMarginY, c.bottom - kMarginY)};
}

// At least 1, because visibleLines and posAt divide by it.
int lineHeight(const Edit& e) { return std::max(1, e.font.height()); }

// The characters of text[from, to) as the box shows them (a password box
// shows one password character a code point, a tab shows as a blank), each
// with its advance and the unit it starts at.
struct Shown {
  std::vector<char32_t> chars;
  std::vector<int> advances;
  std::vector<std::size_t> units;
};

Shown shown(const Edit& e, std::size_t from, std::size_t to) {
  const std::u16string& t = e.text.text();
  Shown out;
  for (std::size_t i = from; i < to; ++i) {
    out.units.push_back(i);
    char32_t c = t[i];
    // The second unit is looked at only inside the range, so a pair cut by `to` counts as a lone
    // unit. The extra step of i gives a whole pair one entry.
    if (text::isHighSurrogate(t[i]) && i + 1 < to && text::isLowSurrogate(t[i + 1]))
      c = text::combineSurrogates(t[i], t[i + 1]), ++i;
    // Replaced before the advance is taken, so wrapping, caret and hit tests measure the password
    // character and not the hidden text.
    if (e.passwordChar) c = e.passwordChar;
    if (c == U'\t') c = U' ';
    out.chars.push_back(c);
    out.advances.push_back(e.font.advance(c));
  }
  return out;
}

// For every unit of text[from, to), the width up to and including it, as
// the box shows it (both units of a pair get the pair's width).
std::vector<int> extents(const Edit& e, std::size_t from, std::size_t to) {
  Shown s = shown(e, from, to);
  std::vector<int> out(to - from, 0);
  int x = 0;
  for (std::size_t k = 0; k < s.chars.size(); ++k) {
    x += s.advances[k];
    // A character's units run up to the start of the next one, or to the end of the range for the
    // last.
    std::size_t last = k + 1 < s.units.size() ? s.units[k + 1] : to;
    for (std::size_t u = s.units[k]; u < last; ++u) out[u - from] = x;
  }
  return out;
}

// One paragraph [from, to) cut into lines no wider than `width` by the
// rules DrawText wraps with (line_break.h), on the characters as the box
// shows them. A line keeps the blanks it ends with (they may hang past the
// edge), so every unit belongs to one line.
void wrapParagraph(const Edit& e, std::size_t from, std::size_t to, int width, std::vector<Line>& out) {
  Shown s = shown(e, from, to);
  // wrapLines answers in character indexes, and this turns them into text offsets. For a surrogate
  // pair followed by one letter at offset 0, units is {0, 2}, so index 1 gives 2 and index 2, past
  // the end, gives `to`.
  auto unitOf = [&](std::size_t k) { return k < s.units.size() ? s.units[k] : to; };
  std::vector<std::size_t> starts = gdi::wrapLines(s.chars, s.advances, width);
  for (std::size_t k = 0; k < starts.size(); ++k)
    out.push_back({unitOf(starts[k]), k + 1 < starts.size() ? unitOf(starts[k + 1]) : to});
}

// Lines of the whole text: hard breaks at CR LF, LF and CR; a multi-line
// box without ES_AUTOHSCROLL also wraps at the text area's width.
void layout(Hwnd h, Edit& e) {
  e.lines.clear();
  const std::u16string& t = e.text.text();
  bool wrap = e.text.multiline() && !(e.style & ES_AUTOHSCROLL);
  int width = textArea(h, e).width();
  std::size_t pos = 0;
  for (;;) {
    std::size_t brk = e.text.multiline() ? t.find_first_of(u"\r\n", pos) : std::u16string::npos;
    std::size_t end = brk == std::u16string::npos ? t.size() : brk;
    // The width is held to at least 1, as a tiny window can leave a text area of no width.
    if (wrap) wrapParagraph(e, pos, end, std::max(1, width), e.lines);
    else e.lines.push_back({pos, end});
    if (brk == std::u16string::npos) break;
    // CR LF is stepped over as one break; taken singly it would leave an empty line between the
    // two units.
    pos = brk + ((t[brk] == u'\r' && brk + 1 < t.size() && t[brk + 1] == u'\n') ? 2 : 1);
  }
}

// The line a position is on: the last line starting at or before it (a
// position at a soft wrap belongs to the line after it).
int lineOf(const Edit& e, std::size_t pos) {
  auto it = std::upper_bound(e.lines.begin(), e.lines.end(), pos,
                             [](std::size_t p, const Line& l) { return p < l.start; });
  return std::max(0, static_cast<int>(it - e.lines.begin()) - 1);
}

// Counts whole lines only: 50 pixels at a height of 16 give 3. The minimum of 1 keeps page keys
// moving in a box lower than one line.
int visibleLines(Hwnd h, const Edit& e) { return std::max(1, textArea(h, e).height() / lineHeight(e)); }

ScrollInfo scrollInfo(Hwnd h, const Edit& e) {
  return {static_cast<int>(e.lines.size()), visibleLines(h, e), e.firstLine};
}

// x of a position within its line, from the line's start.
int xOf(const Edit& e, const Line& line, std::size_t pos) {
  if (pos <= line.start) return 0;
  // Measures just the part before pos. A position inside the line break is held to the line's end.
  std::vector<int> ext = extents(e, line.start, std::min(pos, line.end));
  return ext.empty() ? 0 : ext.back();
}

// The position in a line nearest to x (from the line's start).
std::size_t posAtX(const Edit& e, const Line& line, int x) {
  std::vector<int> ext = extents(e, line.start, line.end);
  int prev = 0;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    // The boundary is the middle of each character. With two characters 6 wide, x up to 2 gives
    // the line's start, 3 to 8 the place between them, and 9 or more the line's end.
    if (x < (prev + ext[i] + 1) / 2) return e.text.snap(line.start + i);
    prev = ext[i];
  }
  return line.end;
}

// Scrolls so that the caret shows.
void showCaret(Hwnd h, Edit& e) {
  int line = lineOf(e, e.text.caret());
  if (e.text.multiline()) {
    int shown = visibleLines(h, e);
    // Moves no further than needed: a caret above the view becomes the top line, one below it the
    // bottom line.
    if (line < e.firstLine) e.firstLine = line;
    if (line >= e.firstLine + shown) e.firstLine = line - shown + 1;
    e.firstLine = clampScroll(scrollInfo(h, e), e.firstLine);
  }
  if (!e.text.multiline() || (e.style & ES_AUTOHSCROLL)) {
    int width = textArea(h, e).width();
    int x = xOf(e, e.lines[line], e.text.caret());
    // Scrolls a quarter of the width further than needed, so that typing at the edge does not
    // scroll on each character. With width 100 and the caret at 130, scrollX goes from 0 to 56 and
    // the caret shows at 74; going back to 40 then sets scrollX to 15.
    if (x - e.scrollX >= width) e.scrollX = x - width + 1 + width / 4;
    if (x < e.scrollX) e.scrollX = std::max(0, x - width / 4);
  } else {
    // Wrapped lines fit the width, so there is nothing to scroll sideways.
    e.scrollX = 0;
  }
}

void notify(Hwnd h, unsigned code) { notifyParent(h, code); }

// After any change of text or selection: new layout, caret in view, repaint.
void refresh(Hwnd h, Edit& e) {
  layout(h, e);
  showCaret(h, e);
  invalidateRect(h, nullptr, false);
}

void changed(Hwnd h, Edit& e) {
  // Set before the notice goes out, so a parent that asks EM_GETMODIFY while handling EN_CHANGE
  // gets the new answer.
  e.modified = true;
  refresh(h, e);
  notify(h, EN_CHANGE);
}

// Replaces the selection, with undo, telling the parent about a change and
// about text the limit cut off.
bool replace(Hwnd h, Edit& e, std::u16string_view input, bool undoable) {
  bool cut = false;
  // The two results are tested apart: a change that also lost some input sends EN_CHANGE first and
  // then EN_MAXTEXT.
  bool done = e.text.replaceSelection(input, undoable, cut);
  if (done) changed(h, e);
  if (cut) notify(h, EN_MAXTEXT);
  return done;
}

// ---- Painting ----------------------------------------------------------------

gdi::Color background(Hwnd h, Edit& e, gdi::Dc& dc) {
  bool staticLook = e.readOnly || !isWindowEnabled(h);
  // Set before the parent is asked, so that a colour it puts on the dc replaces this one and is
  // what the text is drawn with.
  dc.setTextColor(isWindowEnabled(h) ? kText : kGreyText);
  LResult r = sendMessage(getParent(h), staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                          reinterpret_cast<WParam>(&dc), static_cast<LParam>(h));
  return colorFromResult(r).value_or(gdi::kWhite);
}

std::u16string shownRun(const Edit& e, std::size_t from, std::size_t to) {
  std::u16string_view t = std::u16string_view(e.text.text()).substr(from, to - from);
  if (!e.passwordChar) return std::u16string(t);
  std::u16string out;
  // Gives one password character for a surrogate pair, as shown() does, so the drawn text matches
  // the measured widths.
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!(text::isLowSurrogate(t[i]) && i > 0 && text::isHighSurrogate(t[i - 1]))) out.push_back(e.passwordChar);
  return out;
}

// One line: its text, then the selected part over a highlight.
void paintLine(gdi::Dc& dc, const Edit& e, const Line& line, int x0, int y, int alignShift) {
  int lh = lineHeight(e);
  gdi::Color normal = dc.textColor();
  dc.textOut({x0 + alignShift, y}, shownRun(e, line.start, line.end));
  std::size_t a = std::max(e.text.selStart(), line.start);
  std::size_t b = std::min(e.text.selEnd(), line.end);
  // True when the selection runs on past this line. Such a line gets the sliver even if none of
  // its characters are selected, which makes selected empty lines visible.
  bool breakSelected = e.text.selStart() <= line.end && e.text.selEnd() > line.end;
  if (a >= b && !breakSelected) return;
  // Without the focus the selection is kept but not drawn, unless ES_NOHIDESEL asks for it.
  if (!e.focused && !(e.style & ES_NOHIDESEL)) return;
  int xa = x0 + alignShift + xOf(e, line, a);
  int xb = x0 + alignShift + xOf(e, line, std::max(a, b));
  if (breakSelected) xb += std::max(2, lh / 4);  // the line break shows as a sliver
  dc.fillRect({xa, y, xb, y + lh}, kHighlight);
  dc.setTextColor(kHighlightText);
  if (a < b) dc.textOut({xa, y}, shownRun(e, a, b));
  // The dc is shared by the lines of one paint, so the next line needs its text colour back.
  dc.setTextColor(normal);
}

int alignShift(const Edit& e, const Line& line, int width) {
  std::uint32_t align = e.style & (ES_CENTER | ES_RIGHT);
  // A one-line box that scrolls sideways stays left-aligned, since its text is placed by scrollX.
  if (align == 0 || (e.style & ES_AUTOHSCROLL && !e.text.multiline())) return 0;
  int w = xOf(e, line, line.end);
  // With a width of 100 and text 40 wide, right alignment shifts by 60 and centring by 30. Text
  // wider than the area is not shifted.
  return align == ES_RIGHT ? std::max(0, width - w) : std::max(0, (width - w) / 2);
}

// Background, the visible lines (a one-line box centres its line
// vertically), the caret while focused, and the scroll bar.
void paint(Hwnd h, Edit& e) {
  PaintScope scope(h);
  gdi::Dc& dc = scope.dc();
  dc.selectFont(e.font);
  Rect client = getClientRect(h);
  dc.fillRect(client, background(h, e, dc));
  Rect area = textArea(h, e);
  int lh = lineHeight(e);
  // Copied after the font and the text colour are set, so it has both. The clip goes on the copy,
  // which leaves dc free to draw the bar and border outside the text area.
  gdi::Dc text = dc;
  text.intersectClip(area);
  int top = e.text.multiline() ? area.top : area.top + std::max(0, (area.height() - lh) / 2);
  int caretLine = lineOf(e, e.text.caret());
  for (int i = e.firstLine; i < static_cast<int>(e.lines.size()); ++i) {
    int y = top + (i - e.firstLine) * lh;
    // A line that only partly fits is still drawn and is cut by the clip.
    if (y >= area.bottom) break;
    const Line& line = e.lines[static_cast<std::size_t>(i)];
    int shift = alignShift(e, line, area.width());
    paintLine(text, e, line, area.left - e.scrollX, y, shift);
    if (i == caretLine && e.focused) {
      int x = area.left - e.scrollX + shift + xOf(e, line, e.text.caret());
      int w = std::max(1, lh / 16);
      text.fillRect({x, y, x + w, y + lh}, kText);
    }
  }
  int b = borderWidth(h);
  if (hasBar(h, e)) {
    // The bar is placed at each paint, and penDown later tests presses against this rectangle.
    e.bar.place({client.right - b - scrollBarWidth(), client.top + b, client.right - b, client.bottom - b});
    e.bar.paint(dc, scrollInfo(h, e));
  }
  if (b) dc.frameRect(client, kBorder, b);
}

// ---- Pen ---------------------------------------------------------------------

std::size_t posAt(Hwnd h, const Edit& e, Point p) {
  Rect area = textArea(h, e);
  int lh = lineHeight(e);
  int line = 0;
  if (e.text.multiline()) {
    int rel = p.y - area.top;
    // Division rounds toward zero, so 3 pixels above the area would still count as the first line
    // shown. The explicit -1 picks the line above, which lets an upward drag scroll the text.
    line = e.firstLine + (rel < 0 ? -1 : rel / lh);
    line = std::clamp(line, 0, static_cast<int>(e.lines.size()) - 1);
  }
  const Line& l = e.lines[static_cast<std::size_t>(line)];
  // Undoes the scroll and the alignment shift that paint adds to x.
  return posAtX(e, l, p.x - area.left + e.scrollX - alignShift(e, l, area.width()));
}

// Moves the view and leaves the caret where it is, perhaps out of sight. The next refresh scrolls
// back to the caret.
void scrollTo(Hwnd h, Edit& e, int first) {
  int clamped = clampScroll(scrollInfo(h, e), first);
  if (clamped == e.firstLine) return;
  e.firstLine = clamped;
  invalidateRect(h, nullptr, false);
}

void penDown(Hwnd h, Edit& e, Point p) {
  if (getFocus() != h) setFocus(h);
  if (hasBar(h, e)) {
    ScrollInfo s = scrollInfo(h, e);
    // The bar gets the press first, and a press on it neither moves the caret nor starts a
    // selection.
    switch (e.bar.press(p, s)) {
      case ScrollHit::PageUp: scrollTo(h, e, e.firstLine - s.page); return;
      case ScrollHit::PageDown: scrollTo(h, e, e.firstLine + s.page); return;
      case ScrollHit::Thumb: return;
      // A press within the bar's rectangle that hits no part of it is swallowed too.
      case ScrollHit::None: if (e.bar.rect().contains(p)) return; break;
    }
  }
  std::size_t pos = posAt(h, e, p);
  bool extend = isKeyDown(VK_SHIFT);
  // With Shift the old anchor stays and only the caret end moves.
  e.text.select(extend ? e.text.anchor() : pos, pos);
  e.dragging = true;
  e.wantX = -1;
  refresh(h, e);
}

void penMove(Hwnd h, Edit& e, Point p) {
  // A thumb drag goes on wherever the pen is, so it comes before any text selection.
  if (e.bar.dragging()) {
    scrollTo(h, e, e.bar.drag(p, scrollInfo(h, e)));
    return;
  }
  if (!e.dragging) return;
  std::size_t pos = posAt(h, e, p);
  // Moves within the same character stop here, which saves a new layout for each pen message.
  if (pos == e.text.caret()) return;
  e.text.select(e.text.anchor(), pos);
  refresh(h, e);
}

// ---- Keys and characters -----------------------------------------------------

void moveCaret(Hwnd h, Edit& e, std::size_t pos, bool extend) {
  e.text.select(extend ? e.text.anchor() : pos, pos);
  refresh(h, e);
}

// Up and Down keep the x the caret had when the first of them was pressed.
std::size_t verticalTarget(Edit& e, int delta) {
  int line = lineOf(e, e.text.caret());
  const Line& here = e.lines[static_cast<std::size_t>(line)];
  if (e.wantX < 0) e.wantX = xOf(e, here, e.text.caret());
  int target = line + delta;
  // Past the first or last line the caret goes to the very start or end of the text.
  if (target < 0) return 0;
  if (target >= static_cast<int>(e.lines.size())) return e.text.size();
  return posAtX(e, e.lines[static_cast<std::size_t>(target)], e.wantX);
}

// Returns false for keys the box does not use, which inputMessage then gives to defWindowProc.
// `here` refers into e.lines, which moveCaret rebuilds, so it must not be read after that call.
bool keyDown(Hwnd h, Edit& e, unsigned vk) {
  bool shift = isKeyDown(VK_SHIFT);
  bool ctrl = isKeyDown(VK_CONTROL);
  std::size_t caret = e.text.caret();
  bool multi = e.text.multiline();
  int line = lineOf(e, caret);
  const Line& here = e.lines[static_cast<std::size_t>(line)];
  if (vk != VK_UP && vk != VK_DOWN) e.wantX = -1;
  switch (vk) {
    case VK_LEFT:
      // Without Shift, an arrow key on a selection drops it and puts the caret at its edge instead
      // of moving one character.
      if (!shift && e.text.hasSelection()) moveCaret(h, e, e.text.selStart(), false);
      else moveCaret(h, e, e.text.prev(caret), shift);
      return true;
    case VK_RIGHT:
      if (!shift && e.text.hasSelection()) moveCaret(h, e, e.text.selEnd(), false);
      else moveCaret(h, e, e.text.next(caret), shift);
      return true;
    case VK_UP:
      moveCaret(h, e, multi ? verticalTarget(e, -1) : e.text.prev(caret), shift);
      return true;
    case VK_DOWN:
      moveCaret(h, e, multi ? verticalTarget(e, 1) : e.text.next(caret), shift);
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      if (!multi) return false;
      moveCaret(h, e, verticalTarget(e, (vk == VK_PRIOR ? -1 : 1) * visibleLines(h, e)), shift);
      return true;
    case VK_HOME:
      moveCaret(h, e, ctrl ? 0 : here.start, shift);
      return true;
    case VK_END:
      moveCaret(h, e, ctrl ? e.text.size() : here.end, shift);
      return true;
    case VK_DELETE:
      if (e.readOnly) return true;
      if (shift) {
        // Sent as a message, not called directly, so a program that subclasses the box sees the
        // cut.
        sendMessage(h, WM_CUT, 0, 0);
        return true;
      }
      // With nothing selected, the next character is selected and then removed like any selection,
      // with undo.
      if (!e.text.hasSelection()) e.text.select(caret, e.text.next(caret));
      replace(h, e, u"", true);
      return true;
    default:
      return false;
  }
}

// Changes the letters a to z only; accented and other letters stay as typed.
char16_t applyCase(const Edit& e, char16_t c) {
  if ((e.style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if ((e.style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  return c;
}

// Typed characters: control characters are the edit commands (Backspace,
// Ctrl+A/C/V/X/Z), Enter breaks a multi-line box's line as CR LF, Tab goes
// into a multi-line box; everything else is text.
void typeChar(Hwnd h, Edit& e, char16_t c) {
  e.wantX = -1;
  switch (c) {
    case 1: e.text.selectAll(); refresh(h, e); return;
    case 3: sendMessage(h, WM_COPY, 0, 0); return;
    case 22: sendMessage(h, WM_PASTE, 0, 0); return;
    case 24: sendMessage(h, WM_CUT, 0, 0); return;
    case 26: sendMessage(h, WM_UNDO, 0, 0); return;
    default: break;
  }
  // Stands after the commands so that select all and copy work in a read-only box. Paste, cut and
  // undo test readOnly themselves.
  if (e.readOnly) return;
  if (c == 8) {
    if (!e.text.hasSelection()) e.text.select(e.text.prev(e.text.caret()), e.text.caret());
    replace(h, e, u"", true);
    return;
  }
  if (c == u'\r' || c == u'\n') {
    // A one-line box swallows Enter without a change.
    if (e.text.multiline()) replace(h, e, u"\r\n", true);
    return;
  }
  if (c == u'\t' && !e.text.multiline()) return;
  if ((c < 0x20 && c != u'\t') || c == 0x7F) return;
  // The digit test and applyCase see typed characters only, since paste goes straight to replace.
  if ((e.style & ES_NUMBER) && !(c >= u'0' && c <= u'9')) return;
  char16_t unit = applyCase(e, c);
  replace(h, e, std::u16string_view(&unit, 1), true);
}

// ---- Clipboard ------------------------------------------------------------------

void copy(Edit& e) {
  // The text of a password box does not reach the clipboard.
  if (e.passwordChar || !e.text.hasSelection()) return;
  shell::copyText(e.text.selected());
}

void paste(Hwnd h, Edit& e) {
  if (e.readOnly) return;
  std::optional<std::u16string> t = shell::pasteText();
  // An empty clipboard is ignored, as replacing with nothing would delete the selection.
  if (t && !t->empty()) replace(h, e, *t, true);
}

// ---- Messages -------------------------------------------------------------------

LResult getSel(const Edit& e, WParam w, LParam l) {
  auto start = static_cast<std::uint32_t>(e.text.selStart());
  auto end = static_cast<std::uint32_t>(e.text.selEnd());
  if (auto* p = reinterpret_cast<std::uint32_t*>(w)) *p = start;
  if (auto* p = reinterpret_cast<std::uint32_t*>(l)) *p = end;
  // Each offset has 16 bits in the answer, so a larger one is held to 0xFFFF. The pointers get the
  // full values.
  return static_cast<LResult>(makeWParam(start > 0xFFFF ? 0xFFFF : start, end > 0xFFFF ? 0xFFFF : end));
}

// EM_SETSEL: start -1 removes the selection (caret stays), end -1 (or past
// the text) is the text's end; the caret goes to `end`.
void setSel(Hwnd h, Edit& e, WParam w, LParam l) {
  // Passed through a signed type, so that -1 in the unsigned wParam arrives as a negative number.
  auto start = static_cast<long long>(static_cast<std::intptr_t>(w));
  auto end = static_cast<long long>(l);
  std::size_t size = e.text.size();
  if (start < 0) {
    e.text.select(e.text.caret(), e.text.caret());
  } else {
    std::size_t s = std::min<std::size_t>(static_cast<std::size_t>(start), size);
    std::size_t t = end < 0 ? size : std::min<std::size_t>(static_cast<std::size_t>(end), size);
    // The first argument is the anchor and the second the caret, and they may be in either order.
    // In a text of 10 units, 2 and -1 select 2 to 10, while 8 and 3 leave the caret at 3.
    e.text.select(s, t);
  }
  refresh(h, e);
}

LResult lineMessage(Edit& e, std::uint32_t msg, WParam w) {
  auto count = static_cast<long long>(e.lines.size());
  auto arg = static_cast<long long>(static_cast<std::intptr_t>(w));
  switch (msg) {
    case EM_GETLINECOUNT: return static_cast<LResult>(count);
    case EM_GETFIRSTVISIBLELINE: return e.firstLine;
    case EM_LINEFROMCHAR:
      return lineOf(e, arg < 0 ? e.text.caret() : std::min<std::size_t>(static_cast<std::size_t>(arg), e.text.size()));
    case EM_LINEINDEX: {
      // A negative argument means the caret's line, and a line past the last answers -1.
      long long line = arg < 0 ? lineOf(e, e.text.caret()) : arg;
      return line < count ? static_cast<LResult>(e.lines[static_cast<std::size_t>(line)].start) : -1;
    }
    case EM_LINELENGTH: {
      // The argument is a position in the text, not a line number. The length is that of the line
      // it falls on, without the break.
      std::size_t pos = arg < 0 ? e.text.caret() : std::min<std::size_t>(static_cast<std::size_t>(arg), e.text.size());
      const Line& l = e.lines[static_cast<std::size_t>(lineOf(e, pos))];
      return static_cast<LResult>(l.end - l.start);
    }
    default: return 0;
  }
}

LResult editMessage(Hwnd h, Edit& e, std::uint32_t msg, WParam w, LParam l) {
  switch (msg) {
    case EM_GETSEL: return getSel(e, w, l);
    case EM_SETSEL: setSel(h, e, w, l); return 0;
    case EM_SCROLLCARET: showCaret(h, e); invalidateRect(h, nullptr, false); return 1;
    case EM_GETMODIFY: return e.modified;
    case EM_SETMODIFY: e.modified = w != 0; return 0;
    case EM_REPLACESEL:
      replace(h, e, l ? std::u16string_view(reinterpret_cast<const char16_t*>(l)) : std::u16string_view(), w != 0);
      return 0;
    case EM_SETLIMITTEXT: e.text.setLimit(w); return 0;
    case EM_GETLIMITTEXT: return static_cast<LResult>(e.text.limit());
    case EM_CANUNDO: return e.text.canUndo();
    case EM_UNDO:
    case WM_UNDO:
      // A read-only box stops before undo() is called, so its undo step is not used up.
      if (e.readOnly || !e.text.undo()) return 0;
      changed(h, e);
      return 1;
    case EM_EMPTYUNDOBUFFER: e.text.emptyUndo(); return 0;
    // The new character may have another width, so the lines are laid out again.
    case EM_SETPASSWORDCHAR: e.passwordChar = static_cast<char16_t>(w); refresh(h, e); return 0;
    case EM_GETPASSWORDCHAR: return e.passwordChar;
    case EM_SETREADONLY:
      e.readOnly = w != 0;
      // The style is kept in step for callers of getStyle; this control itself goes by e.readOnly.
      setStyle(h, e.readOnly ? (getStyle(h) | ES_READONLY) : (getStyle(h) & ~ES_READONLY));
      invalidateRect(h, nullptr, false);
      return 1;
    case WM_COPY: copy(e); return 0;
    case WM_CUT:
      // A password box is refused here as well, because copy would do nothing and the text would
      // then be deleted without a copy.
      if (e.readOnly || e.passwordChar || !e.text.hasSelection()) return 0;
      copy(e);
      replace(h, e, u"", true);
      return 0;
    case WM_PASTE: paste(h, e); return 0;
    case WM_CLEAR:
      if (!e.readOnly && e.text.hasSelection()) replace(h, e, u"", true);
      return 0;
    default: return lineMessage(e, msg, w);
  }
}

void create(Hwnd h, LParam l) {
  auto* cs = reinterpret_cast<const CreateStruct*>(l);
  Edit& e = edits().emplace(h, Edit{EditText((cs->style & ES_MULTILINE) != 0)}).first->second;
  e.style = cs->style;
  e.readOnly = (cs->style & ES_READONLY) != 0;
  e.passwordChar = (cs->style & ES_PASSWORD) ? u'*' : 0;
  // Set directly, so the first text sends no EN_CHANGE and leaves modified false.
  e.text.setText(cs->text);
  layout(h, e);
}

LResult textMessage(Hwnd h, Edit& e, std::uint32_t msg, WParam w, LParam l) {
  switch (msg) {
    case WM_SETTEXT: {
      auto* p = reinterpret_cast<const char16_t*>(l);
      bool different = e.text.setText(p ? std::u16string_view(p) : std::u16string_view());
      // The old scroll position means nothing in the new text, so it is cleared before refresh
      // looks for the caret.
      e.firstLine = 0;
      e.scrollX = 0;
      e.modified = false;
      refresh(h, e);
      if (different) notify(h, EN_CHANGE);
      return 1;
    }
    case WM_GETTEXTLENGTH: return static_cast<LResult>(e.text.size());
    default: {  // WM_GETTEXT
      auto* out = reinterpret_cast<char16_t*>(l);
      if (!out || w == 0) return 0;
      // w counts the terminator as well: with w 5 and a text of 10 units, 4 are copied and 4 is
      // returned.
      std::size_t n = std::min<std::size_t>(e.text.size(), w - 1);
      std::copy_n(e.text.text().data(), n, out);
      out[n] = 0;
      return static_cast<LResult>(n);
    }
  }
}

LResult inputMessage(Hwnd h, Edit& e, std::uint32_t msg, WParam w, LParam l) {
  switch (msg) {
    case WM_LBUTTONDOWN: penDown(h, e, pointFromLParam(l)); return 0;
    // Without the button down a move is ignored, even if a drag was not ended by a release.
    case WM_MOUSEMOVE: if (w & MK_LBUTTON) penMove(h, e, pointFromLParam(l)); return 0;
    case WM_LBUTTONUP: e.dragging = false; e.bar.release(); return 0;
    case WM_KEYDOWN: return keyDown(h, e, static_cast<unsigned>(w)) ? 0 : defWindowProc(h, msg, w, l);
    case WM_CHAR: typeChar(h, e, static_cast<char16_t>(w)); return 0;
    case WM_SETFOCUS:
      e.focused = true;
      invalidateRect(h, nullptr, false);
      notify(h, EN_SETFOCUS);
      return 0;
    default:  // WM_KILLFOCUS
      e.focused = false;
      // Losing the focus ends a pen selection, so later moves do not extend it.
      e.dragging = false;
      invalidateRect(h, nullptr, false);
      notify(h, EN_KILLFOCUS);
      return 0;
  }
}

LResult editProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_CREATE) {
    create(h, l);
    return 0;
  }
  Edit* e = find(h);
  if (e == nullptr) return defWindowProc(h, msg, w, l);
  switch (msg) {
    // After the erase e points to nothing, so only the handle is used.
    case WM_NCDESTROY: edits().erase(h); return defWindowProc(h, msg, w, l);
    case WM_SETTEXT: case WM_GETTEXT: case WM_GETTEXTLENGTH: return textMessage(h, *e, msg, w, l);
    case WM_LBUTTONDOWN: case WM_MOUSEMOVE: case WM_LBUTTONUP: case WM_KEYDOWN: case WM_CHAR:
    case WM_SETFOCUS: case WM_KILLFOCUS:
      return inputMessage(h, *e, msg, w, l);
    case WM_SETFONT:
      // A zero wParam keeps the current font, and the text is laid out again either way.
      if (w) e->font = *reinterpret_cast<const gdi::Font*>(w);
      refresh(h, *e);
      return 0;
    case WM_SIZE: refresh(h, *e); return 0;
    case WM_ENABLE: invalidateRect(h, nullptr, false); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(h, *e); return 0;
    default:
      // Messages in these ranges that have no case of their own answer 0 from lineMessage and do
      // not reach defWindowProc.
      if ((msg >= EM_GETSEL && msg <= EM_GETLIMITTEXT) || (msg >= WM_CUT && msg <= WM_UNDO))
        return editMessage(h, *e, msg, w, l);
      return defWindowProc(h, msg, w, l);
  }
}

}  // namespace

bool registerEditClass() {
  if (isClassRegistered(kEditClass)) return true;
  return registerClass({.name = kEditClass, .proc = editProc});
}

std::optional<std::u16string> editShownText(Hwnd h) {
  Edit* e = find(h);
  // An empty password box gives an empty string, which differs from the nothing given for a plain
  // box or another window.
  if (e == nullptr || !e->passwordChar) return std::nullopt;
  return shownRun(*e, 0, e->text.size());
}

}  // namespace platform::controls
