/*
 * Shows a word's page in an HTML viewer laid over the frame, with its own menu bar. show fetches
 * the page from PageRenderer and placeHtml sizes the viewer to it; layout repeats the sizing from
 * the kept page_ when the rectangle changes. Menu commands arrive in handle through proc, which
 * finds the object in the window's user data. Closing is reported to the frame by message. create
 * must succeed before the other calls.
 */
#include "wordbook/WordDetailView.h"

#include <algorithm>

#include "files/ProgramValues.h"
#include "platform/menubar.h"
#include "render/PageRenderer.h"
#include "render/PhoneticGlyphs.h"
#include "resources/Resources.h"
#include "ui/UiMessages.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora {

using namespace platform;

namespace {

// The page box's own frame: the viewer sits 2 pixels inside it.
constexpr int kHtmlFrame = 4;

WordDetailView* fromWindow(Hwnd w) { return reinterpret_cast<WordDetailView*>(getUserData(w)); }

}  // namespace

WordDetailView::~WordDetailView() {
  if (isWindow(menuBar_)) destroyWindow(menuBar_);
  if (isWindow(window_)) {
    // Cleared first so that messages sent during destruction do not reach handle on an object
    // being torn down.
    setUserData(window_, 0);
    destroyWindow(window_);
  }
}

Hwnd WordDetailView::create(Hwnd frame, const Rect& rect, int controlId) {
  if (!isClassRegistered(kClassName) &&
      !registerClass({.name = kClassName, .proc = &WordDetailView::proc, .background = 0xFFFFFF})) {
    return kNoWindow;
  }
  frame_ = frame;
  window_ = createWindow({.className = kClassName, .style = WS_CHILD | WS_CLIPCHILDREN, .rect = rect,
                          .parent = frame, .id = controlId});
  if (window_ == kNoWindow) return kNoWindow;
  // Set before the viewer and menu bar are created, so messages they cause in this window already
  // reach handle.
  setUserData(window_, reinterpret_cast<std::intptr_t>(this));
  // The zero content height is only a starting size; placeHtml works out the real one.
  html_.create(window_, htmlRect(getClientRect(window_), 0), IDC_WORD_DETAIL_HTML);
  html_.setPictureFolder(programPath(u"img\\"));
  registerPhoneticPictures(html_, programValues().bigScreen);
  menuBar_ = menubar::create(window_, res::IDM_WORD_DETAIL);
  if (menuBar_ != kNoWindow) showWindow(menuBar_, SW_HIDE);
  return window_;
}

Rect WordDetailView::htmlRect(const Rect& c, int contentHeight) {
  const LayoutMetrics& m = programValues().metrics;
  // The bottom edge is fixed and the box grows upwards. With a client height of 300, margin 10 and
  // footer 20, content of 100 gives top 170 and bottom 290; content of 400 would give -130, so the
  // top margin holds it at 10.
  int top = std::max(c.top + m.DetailViewMargin, c.bottom - m.DetailViewMargin - m.DetailViewFooter - contentHeight);
  return {c.left + m.DetailViewMargin, top, c.right - m.DetailViewMargin, c.bottom - m.DetailViewMargin};
}

// The content height depends on the width: the page is laid out in the
// tallest box first, then the box shrinks to what the content needs.
void WordDetailView::placeHtml() {
  Rect c = getClientRect(window_);
  html_.layout(htmlRect(c, c.height()), true);
  // Before the first show there is no page, and only the boxes are placed.
  if (!page_.empty()) html_.showUtf16Page(page_.c_str());
  // Both layouts have the same width, so the measured height still holds. The added 4 covers the 2
  // pixel frame above and below: 96 becomes 100.
  html_.layout(htmlRect(c, html_.layoutHeight() + kHtmlFrame), true);
}

void WordDetailView::layout(const Rect& rect) {
  moveWindow(window_, rect, true);
  placeHtml();
}

void WordDetailView::show() {
  // The text is taken at this moment, so the renderer must already hold the wanted word's page.
  page_ = PageRenderer::instance().wordbookHtml();
  placeHtml();
  bringWindowToTop(window_);
  showWindow(window_, SW_SHOW);
  if (menuBar_ != kNoWindow) {
    showWindow(menuBar_, SW_SHOW);
    // Raised after the view, which would otherwise lie above it.
    bringWindowToTop(menuBar_);
  }
  setFocus(html_.viewer() != kNoWindow ? html_.viewer() : window_);
}

void WordDetailView::hide() {
  showWindow(window_, SW_HIDE);
  if (menuBar_ != kNoWindow) showWindow(menuBar_, SW_HIDE);
  // Posted rather than sent, so the caller finishes its own work before the frame moves the focus.
  postMessage(frame_, UM_RESTORE_FOCUS, 0, 0);
}

LResult WordDetailView::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_COMMAND) {
    int id = static_cast<int>(loWord(wParam));
    if (id == res::IDC_DETAIL_MORE) {
      hide();
      // Sent, so the frame handles it at once, while the UM_RESTORE_FOCUS from hide is only
      // queued. The view is already hidden by then.
      sendMessage(frame_, UM_OPEN_IN_DICTIONARY, 0, 0);
      return 0;
    }
    if (id == res::IDC_DETAIL_CANCEL) {
      hide();
      return 0;
    }
  }
  return defWindowProc(window_, msg, wParam, lParam);
}

LResult WordDetailView::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  WordDetailView* self = fromWindow(w);
  // Messages that arrive while createWindow is still running have no object yet.
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  return self->handle(msg, wParam, lParam);
}

}  // namespace lexora
