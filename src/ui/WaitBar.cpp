#include "ui/WaitBar.h"

#include <string>

#include "files/ProgramValues.h"
#include "platform/controls.h"
#include "platform/image.h"
#include "ui/UiMessages.h"
#include "ui/UiPaint.h"

namespace lexora {

using namespace platform;

namespace {
constexpr int kPanelId = 1;
constexpr std::size_t kMaxPanelText = 255;
constexpr gdi::Color kTextColor = gdi::rgb(37, 37, 37);

const LayoutMetrics& metrics() { return programValues().metrics; }

std::unique_ptr<gdi::Bitmap> loadProgramPicture(std::u16string_view relative) {
  return image::loadFile(programPath(relative));
}
}  // namespace

WaitBar::~WaitBar() {
  if (isWindow(container_)) destroyWindow(container_);
}

// The hidden container, the panel and its three picture controls, then the
// pictures; when a window cannot be made nothing is kept.
bool WaitBar::create(Hwnd frame, const Rect& rect) {
  if (container_ != kNoWindow) return false;
  Hwnd box = createWindow({.className = controls::kStaticClass, .style = WS_CHILD, .rect = rect, .parent = frame});
  if (box == kNoWindow) return false;
  Hwnd panel = createWindow({.className = controls::kStaticClass, .style = WS_CHILD | WS_VISIBLE, .parent = box,
                             .id = kPanelId});
  if (panel == kNoWindow) {
    destroyWindow(box);
    return false;
  }
  frame_ = frame;
  container_ = box;
  panel_ = panel;
  setUserData(box, reinterpret_cast<std::intptr_t>(this));
  setUserData(panel, reinterpret_cast<std::intptr_t>(this));
  previousContainer_ = setWindowProc(box, &WaitBar::containerProc);
  previousPanel_ = setWindowProc(panel, &WaitBar::panelProc);
  leftControl_.create(panel, {}, true);
  animation_.create(panel, {}, false);
  rightControl_.create(panel, {}, true);
  loadPictures();
  return true;
}

// "img\dl1.png" to "img\dl7.png", the background and the two edges; a
// picture that does not load leaves its part white (edges, animation) or
// empty (background).
void WaitBar::loadPictures() {
  std::vector<const gdi::Bitmap*> frames;
  for (int i = 0; i < kFrames; ++i) {
    frames_[i] = loadProgramPicture(u"img\\dl" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u".png");
    frames.push_back(frames_[i].get());
  }
  background_ = loadProgramPicture(u"img\\waitbarbg.png");
  leftEdge_ = loadProgramPicture(u"img\\waitbarleftbg.png");
  rightEdge_ = loadProgramPicture(u"img\\waitbarrightbg.png");
  animation_.setPictures(std::move(frames));
  leftControl_.setPictures({leftEdge_.get()});
  rightControl_.setPictures({rightEdge_.get()});
}

void WaitBar::showWaitBar(std::u16string_view text, int kind) {
  if (container_ == kNoWindow) return;
  int mode = kind == STATUS_PROGRESS ? NetworkProgress : kind == STATUS_SYNC_PROGRESS ? WordbookProgress : TextOnly;
  if (!shown_ || mode != mode_) {
    mode_ = mode;
    layout(getClientRect(frame_));
    shown_ = true;
    setFocus(panel_);
  }
  setWaitText(text);
}

void WaitBar::setWaitText(std::u16string_view text) {
  if (panel_ == kNoWindow) return;
  setWindowText(panel_, text);
  invalidateRect(panel_, nullptr, false);
}

void WaitBar::hideWaitBar() {
  if (!shown_ || container_ == kNoWindow) return;
  setWindowZOrder(container_, kHwndBottom);
  showWindow(container_, SW_HIDE);
  shown_ = false;
  killTimer(panel_, kAnimationTimer);
  postMessage(frame_, UM_RESTORE_FOCUS, 0, 0);
}

void WaitBar::layout(const Rect& rect) {
  if (container_ == kNoWindow) return;
  moveWindow(container_, rect, false);
  bringWindowToTop(container_);
  showWindow(container_, SW_SHOW);
  placePanel(getClientRect(container_));
  if (mode_ == NetworkProgress || mode_ == WordbookProgress) {
    placeAnimation();
  } else {
    showWindow(animation_.window(), SW_HIDE);
    killTimer(panel_, kAnimationTimer);
  }
  invalidateRect(container_, nullptr, false);
}

// The rounded bar along the bottom, inset on both sides; a new width gets a
// new outline. The edge controls take the outermost pixels of each side.
void WaitBar::placePanel(const Rect& c) {
  const LayoutMetrics& m = metrics();
  Rect r{c.left + m.ProgressPanelInset, 0, c.right - m.ProgressPanelInset, c.bottom - m.ProgressBottomGap};
  r.top = r.bottom - m.ProgressPanelHeight;
  if (r.width() != regionWidth_) {
    regionWidth_ = r.width();
    region_ = gdi::Region::roundRect({0, 0, r.width(), m.ProgressPanelHeight}, m.CornerRadius, m.CornerRadius);
    platform::setWindowRegion(panel_, region_);
  }
  moveWindow(panel_, r, true);
  showWindow(panel_, SW_SHOW);
  int w = r.width(), h = r.height(), edge = m.ProgressButtonWidth;
  moveWindow(leftControl_.window(), {0, 0, edge, h}, true);
  moveWindow(rightControl_.window(), {w - edge, 0, w, h}, true);
}

// The animation right of the left edge, centred vertically, starting again
// at its first picture; the next tick shows the second.
void WaitBar::placeAnimation() {
  const LayoutMetrics& m = metrics();
  int h = getClientRect(panel_).height();
  int top = (h - m.ProgressContentHeight) / 2;
  moveWindow(animation_.window(),
             {m.ProgressButtonWidth, top, m.ProgressButtonWidth + m.ProgressTextInset, top + m.ProgressContentHeight},
             true);
  showWindow(animation_.window(), SW_SHOW);
  animation_.setIndex(0);
  frameIndex_ = 1;
  setTimer(panel_, kAnimationTimer, kFrameMs);
}

void WaitBar::tick() {
  if (mode_ != NetworkProgress && mode_ != WordbookProgress) return;
  if (frameIndex_ > kFrames - 1) frameIndex_ = 0;
  animation_.setIndex(frameIndex_);
  ++frameIndex_;
}

// The background over the bar's height, then the text between the
// animation and the right edge's mirror, centred both ways.
void WaitBar::paintPanel() {
  PaintScope scope(panel_);
  const LayoutMetrics& m = metrics();
  Rect client = getClientRect(panel_);
  stretchPicture(scope.dc(), background_.get(), {0, 0, client.width(), m.ProgressPanelHeight});
  int inset = m.ProgressTextInset + m.ProgressButtonWidth;
  Rect text{client.left + inset, client.top, client.right - inset, client.bottom};
  drawWrappedCentred(scope.dc(), windowTextUpTo(panel_, kMaxPanelText), text, kTextColor);
}

LResult WaitBar::handlePanel(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paintPanel(); return 0;
    case WM_KEYDOWN:
      // The bar holds the keys while it shows a request: Escape gives up.
      if (wParam == VK_ESCAPE && mode_ != TextOnly) {
        postMessage(frame_, UM_CANCEL_REQUEST, 0, 0);
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam != kAnimationTimer) break;
      tick();
      return 0;
    default: break;
  }
  return callWindowProc(previousPanel_, panel_, msg, wParam, lParam);
}

LResult WaitBar::panelProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<WaitBar*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  if (msg != WM_NCDESTROY) return self->handlePanel(msg, wParam, lParam);
  WndProc previous = self->previousPanel_;
  self->panel_ = kNoWindow;
  setUserData(w, 0);
  return callWindowProc(previous, w, msg, wParam, lParam);
}

// The container only covers the frame; it draws nothing of its own.
LResult WaitBar::containerProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<WaitBar*>(getUserData(w));
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  WndProc previous = self->previousContainer_;
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintScope scope(w);
      return 0;
    }
    case WM_NCDESTROY:
      self->container_ = kNoWindow;
      self->shown_ = false;
      setUserData(w, 0);
      break;
    default: break;
  }
  return callWindowProc(previous, w, msg, wParam, lParam);
}

}  // namespace lexora
