/*
 * Puts the program's own controls together in one child window, so that they can be tried with no
 * real dictionary or network. Their messages come through proc() to handle(): an edited query
 * fills the list from kWords, a choice in the list goes back into the search box, and a request is
 * played by a timer that posts the status codes one by one. layout() places the controls and runs
 * again on a resize or a press of the toggle. gDemo leads the window procedure to the object, so
 * one DemoWindow can live at a time.
 */
#include "DemoWindow.h"

#include "files/ProgramValues.h"
#include "net/ServerSlot.h"
#include "platform/controls.h"
#include "ui/NoticePopup.h"
#include "ui/TextMenu.h"
#include "ui/UiMessages.h"

namespace uidemo {

using namespace platform;
using namespace lexora;

namespace {

constexpr std::uintptr_t kStatusTimer = 1;
constexpr unsigned kStatusStepMs = 400;

const char16_t* const kWords[] = {u"apple", u"apply", u"appoint", u"apt", u"banana", u"band", u"bank",
                                  u"cat", u"catch", u"词典", u"词语", u"error"};

DemoWindow* gDemo = nullptr;

}  // namespace

DemoWindow::DemoWindow(Hwnd mainWindow) {
  gDemo = this;
  if (!isClassRegistered("LexoraDemo")) registerClass({.name = "LexoraDemo", .proc = &DemoWindow::proc, .background = 0xECF4FD});
  frame_ = createWindow({.className = "LexoraDemo", .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                         .rect = getClientRect(mainWindow), .parent = mainWindow, .id = 2009});
  search_.create(frame_, {}, 6001);
  search_.loadButtonPicture(programPath(u"img\\magnifiersymbol.png"));
  back_.create(frame_, {}, 6006, StateButton);
  back_.loadPictures(programPath(u"img\\leftstarbluebuttonnormal.png"), programPath(u"img\\leftstargraybuttondisable.png"),
                     programPath(u"img\\leftstarbluebuttonsel.png"));
  forward_.create(frame_, {}, 6007, StateButton);
  forward_.loadPictures(programPath(u"img\\rightstarbluebuttonnormal.png"),
                        programPath(u"img\\rightstargraybuttondisable.png"), programPath(u"img\\rightstarbluebuttonsel.png"));
  list_.create(frame_, {}, 6003);
  toggle_.create(frame_, {}, 6005, ToggleButton);
  toggle_.loadPictures(programPath(u"img\\puckerbutton.png"), programPath(u"img\\launchbutton.png"));
  result_.create(frame_, {}, 6002);
  const std::pair<ImageButton*, const char16_t*> buttons[] = {{&success_, u"成功"}, {&error_, u"错误"}, {&question_, u"提问"}};
  // Ids count up in the order of the table; layout() finds the buttons by that count and command()
  // by name, so order and constants must agree.
  int id = kSuccessButton;
  for (auto [b, text] : buttons) {
    b->create(frame_, {}, id++, PushButton);
    b->loadPictures(programPath(u"img\\tabtitleback.png"), programPath(u"img\\cidianseltab.png"));
    setWindowText(b->window(), text);
  }
  notice_.create(frame_, {});
  layout();
  bar_.create(frame_, getClientRect(frame_));
  setTextMessageSender([this](std::u16string_view text) {
    notice_.setText(u"短信: " + std::u16string(text));
    notice_.show(true);
  });
  setFocus(search_.edit());
}

DemoWindow::~DemoWindow() {
  // The sender holds this object's address, so it is taken away before anything else goes.
  setTextMessageSender({});
  if (isWindow(frame_)) destroyWindow(frame_);
  gDemo = nullptr;
}

Hwnd DemoWindow::button(int id) const { return getDlgItem(frame_, id); }

void DemoWindow::after(unsigned ms, std::function<void()> call) {
  // These ids share the frame's timers with kStatusTimer, which handle() tests first, so nextCall_
  // must not give out 1.
  std::uintptr_t id = nextCall_++;
  calls_[id] = std::move(call);
  setOneShotTimer(frame_, id, ms);
}

// The dictionary page's arrangement in small: a row of back, forward and
// the search box; below it the list (when the toggle shows it) beside the
// result; the popup buttons and the notice strip along the bottom.
void DemoWindow::layout() {
  const ProgramValues& v = programValues();
  // Sizes scale with the row height u. With textHeight 15 and spacing 4, u is 19, m is 4 and side
  // is 15, so in a frame of 240 by 320 the middle band runs from 27 to 278 and the list takes 96
  // of the width.
  int u = v.textHeight + v.spacing;
  Rect c = getClientRect(frame_);
  int m = 2 * u / 19 + 2;
  int side = 15 * u / 19;
  back_.move({m, m, m + side, m + u});
  forward_.move({m + side, m, m + 2 * side, m + u});
  search_.layout({m + 2 * side + m, m, c.right - m, m + u});
  int bandTop = m + u + m;
  int bandBottom = c.bottom - 2 * u - m;
  bool listShown = toggle_.state() == 0;
  int listRight = listShown ? c.width() * 4 / 10 : 0;
  // A hidden list gets an empty rectangle, and with listRight at 0 the result spans the full
  // width.
  list_.layout(listShown ? Rect{0, bandTop, listRight, bandBottom} : Rect{});
  result_.move({listRight, bandTop, c.right, bandBottom});
  int tabW = 9 * u / 19, tabH = 57 * u / 19;
  int tabTop = bandTop + (bandBottom - bandTop - tabH) / 2;
  toggle_.move({listRight + 1, tabTop, listRight + 1 + tabW, tabTop + tabH});
  // The tab lies over the left edge of the result, so it has to be raised to stay visible.
  bringWindowToTop(toggle_.window());
  // Four gaps and three buttons share the width: 240 with m at 4 gives w = 74 and left edges 4, 82
  // and 160.
  int w = (c.width() - 4 * m) / 3;
  for (int i = 0; i < 3; ++i) {
    Hwnd b = button(kSuccessButton + i);
    moveWindow(b, {m + i * (w + m), bandBottom + m, m + i * (w + m) + w, bandBottom + m + u});
  }
  notice_.move({0, c.bottom - u, c.right, c.bottom});
}

// The query settled: the words that start with it fill the list, and the
// first one shows as the result.
void DemoWindow::suggest() {
  std::u16string query = search_.getText();
  list_.reset();
  int found = 0;
  for (const char16_t* w : kWords) {
    std::u16string word(w);
    // The query "ap" lists apple, apply, appoint and apt and shows apple. An empty query would
    // match every word, hence the test for it.
    if (!query.empty() && word.compare(0, query.size(), query) == 0) {
      list_.addString(word);
      if (found++ == 0) setWindowText(result_.window(), word);
    }
  }
  if (found == 0) setWindowText(result_.window(), query.empty() ? u"" : u"本地词库无法找到您查找的单词");
  toggle_.setState(found ? 0 : 1, true);
}

void DemoWindow::chooseSuggestion() {
  int i = list_.currentSelection();
  if (i < 0) return;
  std::u16string word(static_cast<std::size_t>(sendMessage(list_.list(), controls::LB_GETTEXTLEN, i, 0)), u'\0');
  sendMessage(list_.list(), controls::LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(word.data()));
  search_.setText(word);
  search_.select(0, -1);
  setWindowText(result_.window(), word);
}

// A pretend request: the codes a worker posts for a first request, or for
// a server that never answers when the query is "error".
void DemoWindow::startRequest() {
  requested_ = search_.getText();
  if (requested_.empty() || !pendingCodes_.empty()) return;
  if (requested_ == u"error")
    pendingCodes_ = {NET_IDLE, NET_CONNECT, NET_SEND, NET_RECEIVE, NET_ERROR, NET_FAILED};
  else
    pendingCodes_ = {NET_IDLE, NET_INIT, NET_IDLE, NET_CONNECT, NET_SEND, NET_RECEIVE, NET_DONE};
  // One code goes out per tick: seven codes bring NET_DONE after about 2.8 seconds, six bring
  // NET_FAILED after about 2.4.
  setTimer(frame_, kStatusTimer, kStatusStepMs);
}

void DemoWindow::nextStatus() {
  if (pendingCodes_.empty()) {
    killTimer(frame_, kStatusTimer);
    return;
  }
  int code = pendingCodes_.front();
  pendingCodes_.erase(pendingCodes_.begin());
  if (pendingCodes_.empty()) killTimer(frame_, kStatusTimer);
  // Posted rather than sent, so the status is handled only after this method has returned.
  postMessage(frame_, UM_NET_STATUS, static_cast<WParam>(code), 0);
  if (code == NET_DONE) {
    searched_.push_back(requested_);
    notice_.setText(u"查询完成：" + requested_);
    notice_.show(true);
  }
}

void DemoWindow::command(int id, unsigned code) {
  switch (id) {
    case 6003:
      if (code == SuggestionList::kSelectionSettled) chooseSuggestion();
      if (code == SuggestionList::kEnterTyped) startRequest();
      return;
    case 6005: layout(); return;
    case 6006:
    case 6007:
      if (!searched_.empty()) search_.setText(searched_.back());
      return;
    case kSuccessButton: sendShowStatus(frame_, u"单词添加成功", STATUS_SUCCESS); return;
    case kErrorButton: sendShowStatus(frame_, u"暂时无法访问网络", STATUS_ERROR); return;
    case kQuestionButton:
      noticePopup().setKind(NoticePopup::Question);
      noticePopup().setText(u"发现新版本，是否立即下载?");
      noticePopup().setConfirmMessage(UM_OPEN_DOWNLOAD);
      noticePopup().showPopup(frame_);
      return;
    default: return;
  }
}

LResult DemoWindow::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_COMMAND: command(static_cast<int>(loWord(wParam)), hiWord(wParam)); return 0;
    case WM_TIMER:
      if (wParam == kStatusTimer) {
        nextStatus();
      } else if (auto it = calls_.find(wParam); it != calls_.end()) {
        // Taken out before it runs, since the call may use after() and change calls_.
        std::function<void()> call = std::move(it->second);
        calls_.erase(it);
        call();
      }
      return 0;
    case UM_QUERY_EDITED: suggest(); return 0;
    case UM_QUERY_ONLINE: startRequest(); return 0;
    case UM_NET_STATUS: status_.onNetStatus(frame_, wParam); return 0;
    case UM_SHOW_STATUS:
      // wParam carries only a pointer, so the text must live until this message has been handled.
      onShowStatus(frame_, bar_, reinterpret_cast<const char16_t*>(wParam), static_cast<int>(lParam));
      return 0;
    case UM_OPEN_DOWNLOAD:
      notice_.setText(u"已确认下载");
      notice_.show(true);
      return 0;
    case UM_RESTORE_FOCUS: setFocus(search_.edit()); return 0;
    case WM_SIZE:
      // A size message can come while the constructor is still at work, before there are controls
      // to place.
      if (gDemo == this && search_.container() != kNoWindow) layout();
      break;
    default: break;
  }
  return defWindowProc(frame_, msg, wParam, lParam);
}

LResult DemoWindow::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  // During createWindow frame_ does not hold the new handle yet, so those first messages take the
  // default path.
  if (!gDemo || gDemo->frame_ != w) return defWindowProc(w, msg, wParam, lParam);
  return gDemo->handle(msg, wParam, lParam);
}

}  // namespace uidemo
