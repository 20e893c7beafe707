#include "ui/NoticePopup.h"

#include "files/ProgramValues.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menubar.h"
#include "resources/Resources.h"
#include "ui/PopupImages.h"
#include "ui/UiMessages.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

namespace {
constexpr int kTextControlId = res::IDC_POPUP_TEXT;
constexpr int kMenuOk = res::IDM_POPUP_OK;
constexpr int kMenuQuestion = res::IDM_POPUP_QUESTION;
constexpr int kOk = res::IDC_POPUP_OK;
constexpr int kQuestionOk = res::IDC_POPUP_CONFIRM;
constexpr int kQuestionCancel = res::IDC_POPUP_CANCEL;
constexpr gdi::Color kTextColor = gdi::rgb(37, 37, 37);

const LayoutMetrics& metrics() { return programValues().metrics; }

// Where the popup goes over a window (screen rectangle): inset from its
// sides, ending a gap above its bottom.
Rect popupPlace(const Rect& over) {
  const LayoutMetrics& m = metrics();
  int bottom = over.bottom - m.PopupBottomGap;
  return {over.left + m.PopupSideMargin, bottom - m.PopupHeight, over.right - m.PopupSideMargin, bottom};
}
}  // namespace

NoticePopup& noticePopup() {
  static NoticePopup popup;
  return popup;
}

void NoticePopup::setKind(int kind) {
  if (kind >= Success && kind <= Question) kind_ = kind;
}

void NoticePopup::setText(std::u16string_view text) {
  text_.assign(text.substr(0, std::min(text.size(), kMaxText)));
}

// A second showing while open (a question set by another part) repaints
// with the new kind and text and keeps the open popup's soft keys.
void NoticePopup::showPopup(Hwnd owner) {
  if (isOpen()) {
    postMessage(window_, UM_POPUP_REPAINT, 0, 0);
    return;
  }
  if (!isWindow(owner)) return;
  owner_ = owner;
  if (dialog::dialogBox(res::IDD_POPUP, owner, &NoticePopup::dialogProc) < 0) owner_ = kNoWindow;
}

void NoticePopup::relayoutPopup() {
  if (isOpen()) postMessage(window_, UM_POPUP_RELAYOUT, 0, 0);
}

// The popup's window is made: outline, soft keys, the text control's
// painting, and its place over the owner, shown without activation.
void NoticePopup::initialise(Hwnd dialog) {
  window_ = dialog;
  menuBar_ = menubar::create(dialog, kind_ == Question ? kMenuQuestion : kMenuOk);
  textControl_ = getDlgItem(dialog, kTextControlId);
  if (textControl_ != kNoWindow) previousText_ = setWindowProc(textControl_, &NoticePopup::textProc);
  showText();
  place(popupPlace(getWindowRect(owner_)));
}

// Moves the popup, gives it a new outline when its width changed, and
// shows it without taking the activation.
void NoticePopup::place(const Rect& screen) {
  const LayoutMetrics& m = metrics();
  if (screen.width() != regionWidth_) {
    regionWidth_ = screen.width();
    region_ = gdi::Region::roundRect({0, 0, screen.width(), m.PopupHeight}, m.CornerRadius, m.CornerRadius);
  }
  moveWindow(window_, screen, true);
  platform::setWindowRegion(window_, region_);
  showWindow(window_, SW_SHOWNA);
}

// The frame was laid out: the popup follows the main window's client area.
void NoticePopup::relayout() {
  Hwnd main = programValues().mainWindow;
  if (!isWindow(main)) return;
  place(popupPlace(getWindowRect(main)));
}

// The message is the text control's own text as well, so it reads like
// every other control's; painting draws it over the kind's pictures.
void NoticePopup::showText() {
  if (textControl_ != kNoWindow) setWindowText(textControl_, text_);
}

void NoticePopup::resize() {
  if (textControl_ == kNoWindow) return;
  moveWindow(textControl_, getClientRect(window_), true);
  bringWindowToTop(textControl_);
}

// The soft keys: the question's "确定" confirms to the owner first; every
// key closes.
bool NoticePopup::command(int id) {
  if (id != kOk && id != kQuestionOk && id != kQuestionCancel) return false;
  if (id == kQuestionOk && confirmMessage_ != 0) postMessage(owner_, confirmMessage_, 0, 0);
  close();
  return true;
}

void NoticePopup::close() {
  Hwnd dialog = window_;
  Hwnd owner = owner_;
  forget();
  postMessage(owner, UM_RESTORE_FOCUS, 0, 0);
  dialog::endDialog(dialog, 0);
}

// Drops the soft keys, the outline and the handles. Also used when the
// popup's window goes without a soft key (its owner was destroyed), so a
// later message still finds the popup closed.
void NoticePopup::forget() {
  if (isWindow(menuBar_)) destroyWindow(menuBar_);
  region_ = gdi::Region();
  regionWidth_ = -1;
  window_ = menuBar_ = owner_ = textControl_ = kNoWindow;
}

// Background, the two edges, the icon (not for the question) and the text
// centred on the strip: the icon's width is kept free on both sides.
void NoticePopup::paintText(Hwnd control) {
  PaintScope scope(control);
  gdi::Dc& dc = scope.dc();
  const LayoutMetrics& m = metrics();
  Rect r = getClientRect(control);
  int w = r.width(), h = r.height(), edge = m.PopupEdgeWidth;
  PopupKindPictures p = popupPictures(kind_);
  stretchPicture(dc, p.background, r);
  stretchPicture(dc, p.left, {0, 0, edge, h});
  stretchPicture(dc, p.right, {w - edge, 0, w, h});
  Rect area{r.left + edge, r.top, r.right - edge, r.bottom};
  if (kind_ != Question) {
    int top = (h - m.PopupIconHeight) / 2;
    stretchPicture(dc, p.icon, {r.left + edge, top, r.left + edge + m.PopupIconWidth, top + m.PopupIconHeight});
    area.left += m.PopupIconWidth;
    area.right -= m.PopupIconWidth;
  }
  drawWrappedCentred(dc, text_, area, kTextColor);
}

LResult NoticePopup::textProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  NoticePopup& self = noticePopup();
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: self.paintText(w); return 0;
    default: break;
  }
  WndProc previous = self.previousText_;
  return previous ? callWindowProc(previous, w, msg, wParam, lParam) : defWindowProc(w, msg, wParam, lParam);
}

// The popup's own messages. The close message (Escape) closes it as
// "取消" would.
LResult NoticePopup::dialogProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  NoticePopup& self = noticePopup();
  switch (msg) {
    case WM_INITDIALOG: self.initialise(w); return 1;
    case WM_SIZE:
      if (self.window_ == w) self.resize();
      return 0;
    case WM_COMMAND:
      if (self.window_ == w && self.command(static_cast<int>(loWord(wParam)))) return 1;
      return 0;
    case WM_CLOSE:
      if (self.window_ == w) self.close();
      return 1;
    case WM_DESTROY:
      if (self.window_ == w) self.forget();
      return 0;
    case WM_ERASEBKGND: return 1;  // the text control covers it; the corners stay clear
    case WM_PAINT: {
      PaintScope scope(w);
      return 1;
    }
    case UM_POPUP_REPAINT:
      self.showText();
      if (self.textControl_ != kNoWindow) invalidateRect(self.textControl_, nullptr, false);
      return 1;
    case UM_POPUP_RELAYOUT:
      if (self.window_ == w) self.relayout();
      return 1;
    default: break;
  }
  (void)lParam;
  return 0;
}

}  // namespace lexora
