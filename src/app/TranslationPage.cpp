/*
 * Runs the translation page as a subclassed STATIC child window holding two edit boxes and a
 * button. Messages reach handle through proc, and a button command calls translate, which passes
 * the input text to the handler to queue on the network worker. The handler is given the output
 * box at creation, and a worker must be set before translate can send.
 */
#include "app/TranslationPage.h"

#include "files/ProgramValues.h"
#include "net/ProgramIdentity.h"
#include "platform/gdi.h"
#include "platform/subclass.h"

namespace lexora {

using namespace platform;

namespace {
constexpr gdi::Color kPageColour = gdi::rgb(236, 244, 253);

int layoutUnit() {
  const ProgramValues& v = programValues();
  return v.textHeight + v.spacing;
}
}  // namespace

TranslationPage::~TranslationPage() {
  // The window may already be gone, so it is checked first. The members are still alive here, so
  // messages sent during destruction find a whole object.
  if (isWindow(window_)) destroyWindow(window_);
}

Hwnd TranslationPage::createTranslationPage(Hwnd parent, const Rect& rect, int controlId) {
  // A second call fails and leaves the existing page as it is.
  if (window_ != kNoWindow) return kNoWindow;
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, .rect = rect,
                         .parent = parent, .id = controlId});
  if (w == kNoWindow) return kNoWindow;
  window_ = w;
  // Stored before proc is installed, since proc is static and gets only the window handle to find
  // its page by.
  setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previous_ = setWindowProc(w, &TranslationPage::proc);
  input_.create(w, {}, kInputId, false);
  output_.create(w, {}, kOutputId, false);
  output_.setReadOnly(true);
  button_.create(w, {}, kButtonId, PushButton);
  button_.loadPictures(programPath(u"img\\translatebuttonnormal.png"), programPath(u"img\\translatebuttonpress.png"));
  handler_.setCallbackWindow(output_.edit());
  placeControls();
  return w;
}

void TranslationPage::layoutTranslationPage(const Rect& rect) {
  if (window_ == kNoWindow) return;
  moveWindow(window_, rect, true);
  placeControls();
}

// Both boxes take half of what the button's band leaves; the button fills
// that band flush toward the right.
TranslationPage::Places TranslationPage::placesFor(const Rect& c, int unit) {
  // With unit 19 and a 240 by 268 client at the origin, band = 22 and h = (268 - 22 - 4) / 2 =
  // 121. The input spans 6 to 121, the button 123 to 145 and the output 147 to 262.
  const int band = unit * 22 / 19;
  const int h = (c.bottom - band - c.top - 4) / 2;
  Places p;
  p.input = {c.left + 6, c.top + 6, c.right - 6, c.top + h};
  p.output = {c.left + 6, c.bottom - h, c.right - 6, c.bottom - 6};
  p.button = {c.right - 30 - unit * 56 / 19 - 2, c.top + h + 2, c.right - 30, c.bottom - h - 2};
  return p;
}

void TranslationPage::placeControls() {
  Places p = placesFor(getClientRect(window_), layoutUnit());
  input_.layout(p.input);
  output_.layout(p.output);
  button_.move(p.button);
}

void TranslationPage::show(bool on) {
  if (window_ != kNoWindow) showWindow(window_, on ? SW_SHOW : SW_HIDE);
}

bool TranslationPage::translate() {
  if (worker_ == nullptr) return false;
  return handler_.queueTranslation(*worker_, input_.getText(), programIdentity());
}

void TranslationPage::paint() {
  PaintScope scope(window_);
  scope.dc().fillRect(getClientRect(window_), kPageColour);
}

LResult TranslationPage::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    // Reports the background as erased, because paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    case WM_COMMAND:
      if (loWord(wParam) == static_cast<unsigned>(kButtonId)) {
        translate();
        return 0;
      }
      break;
    default: break;
  }
  return callWindowProc(previous_, window_, msg, wParam, lParam);
}

LResult TranslationPage::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  return routeToSubclass(w, msg, wParam, lParam, &TranslationPage::previous_, &TranslationPage::window_, &TranslationPage::handle);
}

}  // namespace lexora
