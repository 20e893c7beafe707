/*
 * Shows a sign-in panel over a darkened copy of the screen and tells the frame by posted messages
 * what the user chose. After create, show resets the page and focuses it; paint then takes the
 * background copy if none fits and draws the panel on top. Soft keys arrive as WM_COMMAND in
 * handle and lead to check or hide. computeLayout is the one source of positions for creating,
 * resizing and painting, so the boxes and their labels stay aligned. backgroundWidth_ ties the
 * rest together: setting it to 0 makes the next paint copy the screen again.
 */
#include "wordbook/LoginPage.h"

#include "files/ProgramValues.h"
#include "platform/menubar.h"
#include "resources/Resources.h"
#include "ui/UiMessages.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora {

using namespace platform;

namespace {

constexpr gdi::Color kPanelFill = gdi::rgb(223, 238, 251);
constexpr char16_t kNameLabel[] = u"用户名:";
constexpr char16_t kPasswordLabel[] = u"密\u3000码:";
constexpr char16_t kBadName[] = u"请填写正确的用户名";
constexpr char16_t kNoPassword[] = u"请填写密码";

LoginPage* fromWindow(Hwnd w) { return reinterpret_cast<LoginPage*>(getUserData(w)); }

}  // namespace

// Letters outside ASCII, full-width ones included, fail the range tests, so lowerAscii covers
// every letter that an accepted name can hold.
bool isValidAccountName(std::u16string_view name) {
  if (name.empty()) return false;
  for (char16_t c : name) {
    bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
              c == u'_' || c == u'@' || c == u'-';
    if (!ok) return false;
  }
  return true;
}

std::u16string lowerAscii(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

LoginPage::~LoginPage() {
  if (isWindow(menuBar_)) destroyWindow(menuBar_);
  if (isWindow(window_)) {
    // Clearing the user data first makes proc pass the messages sent during destruction to
    // defWindowProc instead of to an object that is going away.
    setUserData(window_, 0);
    destroyWindow(window_);
  }
}

Hwnd LoginPage::create(Hwnd frame, const Rect& rect) {
  if (!isClassRegistered(kClassName) && !registerClass({.name = kClassName, .proc = &LoginPage::proc})) {
    return kNoWindow;
  }
  frame_ = frame;
  window_ = createWindow({.className = kClassName, .style = WS_CHILD | WS_CLIPCHILDREN, .rect = rect,
                          .parent = frame});
  if (window_ == kNoWindow) return kNoWindow;
  // Until this is set, proc finds no object and leaves messages to defWindowProc, so handle never
  // runs before window_ is known.
  setUserData(window_, reinterpret_cast<std::intptr_t>(this));
  Layout l = computeLayout(getClientRect(window_));
  name_.create(window_, l.nameBox, IDC_LOGIN_NAME, true);
  password_.create(window_, l.passwordBox, IDC_LOGIN_PASSWORD, true);
  password_.setPassword(true);
  // A missing bar does not fail the creation; the code that shows, hides or enables it tests for
  // kNoWindow instead.
  menuBar_ = menubar::create(window_, res::IDM_LOGIN_PAGE);
  if (menuBar_ != kNoWindow) showWindow(menuBar_, SW_HIDE);
  return window_;
}

// From the panel's top: gap A, the title row, gap B, the name label, a row
// gap, the name box, a row gap, the password label, a row gap, the password
// box; the panel ends LoginMargin above the client bottom. Labels and boxes
// are indented by a tenth of the panel width on both sides.
LoginPage::Layout LoginPage::computeLayout(const Rect& c) {
  const ProgramValues& v = programValues();
  const LayoutMetrics& m = v.metrics;
  int th = v.textHeight;
  int sp = v.spacing;
  // Three text rows and two boxes of th + sp + 2 give 5 * th + 2 * sp + 4: with th 16 and sp 4
  // that is 92, plus the gaps. Only three of the four row gaps separate rows; the fourth and
  // LoginFooter are the space under the password box. A change to the rows below has to be made
  // here too.
  int height = 5 * th + 2 * sp + 4 + m.LoginGapA + m.LoginGapB + 4 * m.LoginRowGap + m.LoginFooter;
  Layout l;
  l.panel = {c.left + m.LoginMargin, c.bottom - m.LoginMargin - height, c.right - m.LoginMargin,
             c.bottom - m.LoginMargin};
  // The fraction is dropped: a panel 235 wide is indented by 23 on each side.
  int indent = static_cast<int>(l.panel.width() / 10.0);
  int left = l.panel.left + indent;
  int right = l.panel.right - indent;
  int box = th + sp + 2;
  int y = l.panel.top + m.LoginGapA;
  l.title = {l.panel.left, y, l.panel.right, y + th};
  y += th + m.LoginGapB;
  l.nameLabel = {left, y, right, y + th};
  y += th + m.LoginRowGap;
  l.nameBox = {left, y, right, y + box};
  y += box + m.LoginRowGap;
  l.passwordLabel = {left, y, right, y + th};
  y += th + m.LoginRowGap;
  l.passwordBox = {left, y, right, y + box};
  return l;
}

Rect LoginPage::panelRect() const { return computeLayout(getClientRect(window_)).panel; }

void LoginPage::layout(const Rect& rect) {
  moveWindow(window_, rect, true);
  Layout l = computeLayout(getClientRect(window_));
  name_.layout(l.nameBox);
  password_.layout(l.passwordBox);
  // Paint notices a new size by itself but not a move, so the copy is dropped here in either case.
  backgroundWidth_ = 0;
}

void LoginPage::show() {
  enableSoftKeys(true);
  // The screen below may have changed while the page was hidden, so an old copy of the right size
  // must not be reused.
  backgroundWidth_ = 0;
  bringWindowToTop(window_);
  showWindow(window_, SW_SHOW);
  if (menuBar_ != kNoWindow) {
    showWindow(menuBar_, SW_SHOW);
    bringWindowToTop(menuBar_);
  }
  visible_ = true;
  focus();
}

void LoginPage::hide() {
  showWindow(window_, SW_HIDE);
  if (menuBar_ != kNoWindow) showWindow(menuBar_, SW_HIDE);
  // Posted, not sent, so the frame handles it only after this method has finished and the page is
  // hidden.
  postMessage(frame_, UM_RESTORE_FOCUS, 0, 0);
  backgroundWidth_ = 0;
  visible_ = false;
}

void LoginPage::enableSoftKeys(bool on) {
  if (menuBar_ == kNoWindow) return;
  menubar::enableKey(menuBar_, 0, on);
  menubar::enableKey(menuBar_, 1, on);
}

void LoginPage::fill(std::u16string_view name, std::u16string_view password) {
  name_.setText(name);
  password_.setText(password);
}

void LoginPage::focus() {
  if (name_.edit() != kNoWindow) setFocus(name_.edit());
  else setFocus(window_);
}

std::u16string LoginPage::typedName() const { return lowerAscii(name_.getText()); }
std::u16string LoginPage::typedPassword() const { return password_.getText(); }

// Status texts are literals, so their pointers stay valid while posted.
void LoginPage::postStatus(const char16_t* text) {
  postMessage(frame_, UM_SHOW_STATUS, reinterpret_cast<WParam>(text), STATUS_ERROR);
}

bool LoginPage::check() {
  // The name is tested first, so at most one status text is posted per attempt.
  if (!isValidAccountName(typedName())) {
    postStatus(kBadName);
    return false;
  }
  if (typedPassword().empty()) {
    postStatus(kNoPassword);
    return false;
  }
  // The message carries neither name nor password, and the page stays open with both still in its
  // boxes.
  postMessage(frame_, UM_LOGIN_REQUESTED, 0, 0);
  return true;
}

// What the screen shows under the page now, darkened by black at a
// constant alpha; kept until the page is shown again or resized.
void LoginPage::captureBackground(gdi::Dc& dc) {
  Rect c = getClientRect(window_);
  background_ = gdi::Surface(c.width(), c.height(), gdi::kBlack);
  if (background_.empty()) return;
  // The context's origin is taken as the page's position within the target surface, which turns
  // the client area into the rectangle to copy.
  Point o = dc.origin();
  gdi::Dc copy(background_, {0, 0}, background_.bounds());
  copy.copyFrom(dc.target(), {o.x, o.y, o.x + c.width(), o.y + c.height()}, {0, 0});
  copy.fillRect(background_.bounds(), gdi::Color{0, 0, 0, kDimAlpha});
  // Set only once the copy exists; after the early return above, a later paint tries again.
  backgroundWidth_ = c.width();
}

void LoginPage::paint() {
  PaintScope ps(window_);
  gdi::Dc& dc = ps.dc();
  Rect c = getClientRect(window_);
  // This has to come before any drawing, because the capture reads the same surface that the page
  // paints on. Later paints reuse the kept copy; a fresh one would include the panel and be
  // darkened a second time.
  if (backgroundWidth_ != c.width() || background_.size() != Size{c.width(), c.height()}) captureBackground(dc);
  dc.copyFrom(background_, background_.bounds(), {0, 0});
  Layout l = computeLayout(c);
  dc.fillRect(l.panel, kPanelFill);
  dc.setBkMode(gdi::BkMode::Transparent);
  Rect title = l.title;
  dc.drawText(kLoginTitle, title, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  Rect nameLabel = l.nameLabel;
  dc.drawText(kNameLabel, nameLabel, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  Rect passwordLabel = l.passwordLabel;
  dc.drawText(kPasswordLabel, passwordLabel, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
}

LResult LoginPage::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, so that nothing is painted over the pixels
      // captureBackground is about to copy.
      return 1;
    case WM_SIZE:
      backgroundWidth_ = 0;
      return 0;
    case WM_SETFOCUS:
      // Passes the focus on to the name box, so typing works whenever the page itself is given the
      // focus.
      if (name_.edit() != kNoWindow) setFocus(name_.edit());
      return 0;
    case WM_COMMAND:
      if (loWord(wParam) == static_cast<unsigned>(res::IDC_LOGIN_OK)) {
        // The result can be ignored, as check has already posted either a status text or the login
        // request.
        check();
        return 0;
      }
      if (loWord(wParam) == static_cast<unsigned>(res::IDC_LOGIN_CANCEL)) {
        hide();
        return 0;
      }
      break;
    default:
      break;
  }
  return defWindowProc(window_, msg, wParam, lParam);
}

LResult LoginPage::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  LoginPage* self = fromWindow(w);
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  return self->handle(msg, wParam, lParam);
}

}  // namespace lexora
