#include "app/Frame.h"

#include "app/AppMessages.h"
#include "app/Startup.h"
#include "files/ConfigRecord.h"
#include "files/ProgramValues.h"
#include "net/Browser.h"
#include "net/ProgramIdentity.h"
#include "platform/subclass.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora {

using namespace platform;

namespace {

// Pictures of each tab for its three states: not chosen, chosen, pressed.
constexpr const char16_t* kTabPictures[Frame::kTabCount][3] = {
    {u"img\\cidianhidetab.png", u"img\\cidiandisplaytab.png", u"img\\cidianseltab.png"},
    {u"img\\fanyihidetab.png", u"img\\fanyidisplaytab.png", u"img\\fanyiseltab.png"},
    {u"img\\dancibenhidetab.png", u"img\\dancibendisplaytab.png", u"img\\dancibenseltab.png"},
};

std::function<std::unique_ptr<WordbookOverlays>()>& overlaysFactory() {
  static std::function<std::unique_ptr<WordbookOverlays>()> factory;
  return factory;
}

// A plain pointer, so that nothing runs at the process's end: by then the
// pages' own statics may be gone. releaseProgramFrame ends the frame.
Frame* gFrame = nullptr;

}  // namespace

void setWordbookOverlaysFactory(std::function<std::unique_ptr<WordbookOverlays>()> factory) {
  overlaysFactory() = std::move(factory);
}

Frame* programFrame() { return gFrame; }

Frame& createProgramFrame() {
  releaseProgramFrame();
  gFrame = new Frame();
  return *gFrame;
}

void releaseProgramFrame() {
  delete gFrame;
  gFrame = nullptr;
}

// The worker starts with the frame object, before any window exists; its
// status goes to the frame window once that is made.
Frame::Frame() : worker_(std::make_unique<NetworkWorker>()) { worker_->start(); }

Frame::~Frame() { shutdown(); }

int Frame::unit() const {
  const ProgramValues& v = programValues();
  return v.textHeight + v.spacing;
}

bool Frame::create(Hwnd mainWindow, const Rect& rect) {
  if (window_ != kNoWindow || !makeWindow(mainWindow, rect)) return false;
  makeTabRow();
  tabs_[0].setState(1, false);
  openStore();
  Rect client = getClientRect(window_);
  waitBar_.create(window_, client);
  if (overlaysFactory()) overlays_ = overlaysFactory()();
  if (overlays_) overlays_->createLoginPage(*this, client);
  makePages(client);
  showPage(0);
  // The pages were made over the whole client area; one layout puts them
  // below the tab row at once instead of at the next activation.
  layout(rect);
  worker_->setStatusWindow(window_);
  updateCheck_.setReportWindow(window_);
  return true;
}

bool Frame::makeWindow(Hwnd mainWindow, const Rect& rect) {
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, .rect = rect,
                         .parent = mainWindow, .id = kFrameId});
  if (w == kNoWindow) return false;
  window_ = w;
  mainWindow_ = mainWindow;
  setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previous_ = setWindowProc(w, &Frame::proc);
  return true;
}

// Three tabs side by side from the left, then the title strip from the
// wordbook tab's right edge to the frame's right edge. The strip stays
// below the tabs, so when a layout stretches it under the wordbook tab the
// tab is still drawn on top and takes the pen.
void Frame::makeTabRow() {
  const int u = unit();
  const int height = tabBarHeight(u);
  const int widths[kTabCount] = {narrowTabWidth(u), narrowTabWidth(u), wordbookTabWidth(u)};
  int x = 0;
  for (int i = 0; i < kTabCount; ++i) {
    tabs_[i].create(window_, {x, 0, x + widths[i], height}, i, LatchButton);
    tabs_[i].loadPictures(programPath(kTabPictures[i][0]), programPath(kTabPictures[i][1]),
                          programPath(kTabPictures[i][2]));
    x += widths[i];
  }
  titleStrip_.create(window_, {x, 0, getClientRect(window_).right, height}, kTitleStripId);
  titleStrip_.loadPicture(programPath(u"img\\tabtitleback.png"));
  setWindowZOrder(titleStrip_.window(), kHwndBottom);
}

// A wordbook that does not open leaves the rest of the program working, so
// the start goes on: the wordbook page and the add command word what they
// show by the store's health(), and every later store call reports its own
// failure.
void Frame::openStore() {
  store_.setDirectory(programPath(u"wordbook"));  // "wordbook\lexorawb.db" in the program folder
  store_.setNotificationWindow(window_);
  store_.setNetworkWorker(worker_.get());
  static_cast<void>(store_.openStore());
}

// Detail view, dictionary page, translation page, wordbook page: each over
// the client area, hidden until showPage picks one.
void Frame::makePages(const Rect& client) {
  if (overlays_) overlays_->createDetailView(*this, client);
  DictionaryPage& dictionary = dictionaryPage();
  dictionary.setDictionary(&offlineDictionary());
  dictionary.setNetworkWorker(worker_.get());
  dictionary.setWordbookStore(&store_);
  dictionary.create(window_, client, kDictionaryPageId);
  translationPage_.createTranslationPage(window_, client, kTranslationPageId);
  translationPage_.setNetworkWorker(worker_.get());
  wordbookPage_.create(window_, client, &store_, kWordbookPageId);
  wordbookPage_.setMainWindow(mainWindow_);
}

Hwnd Frame::pageWindow(int tab) const {
  switch (tab) {
    case 0: return lexora::dictionaryPage().window();
    case 1: return translationPage_.window();
    case 2: return wordbookPage_.window();
    default: return kNoWindow;
  }
}

// One page shows; the others hide, their soft-key bars with them.
void Frame::showPage(int tab) {
  dictionaryPage().show(tab == 0);
  translationPage_.show(tab == 1);
  wordbookPage_.show(tab == 2);
  currentTab_ = tab;
}

void Frame::chooseTab(int tab) {
  if (tab < 0 || tab >= kTabCount) return;
  for (int i = 0; i < kTabCount; ++i)
    if (i != tab) tabs_[i].setState(0, false);
  showPage(tab);
  if (tab == 1) setFocus(translationPage_.focusTarget());
  if (tab == 2) wordbookPage_.focusList();
}

// The login page first while it shows over the wordbook; else the page's
// own target.
// Escape while the wait bar shows a request: the request ends at once,
// its answer (if one still comes) is dropped, and its failure shows
// nothing; the bar goes and the focus returns to the page.
void Frame::cancelRequest() {
  if (!waitBar_.shown() || waitBar_.mode() == WaitBar::TextOnly) return;
  status_.cancelled();
  if (worker_) worker_->cancelCurrent();
  waitBar_.hideWaitBar();
}

void Frame::restoreFocus() {
  // While the wait bar covers the frame it keeps the keys (its Escape
  // cancels); a focus handed back by an earlier hide waits for its end.
  if (waitBar_.shown()) {
    setFocus(waitBar_.panel());
    return;
  }
  switch (currentTab_) {
    case 0: dictionaryPage().restoreFocus(); break;
    case 1: setFocus(translationPage_.focusTarget()); break;
    case 2: {
      Hwnd login = overlays_ ? overlays_->loginFocus() : kNoWindow;
      if (login != kNoWindow) setFocus(login);
      else wordbookPage_.focusList();
      break;
    }
    default: break;
  }
}

// Moves the frame, then lays out the overlays, the wait bar and the notice
// popup over its whole client area, the pages below the tab row and the
// title strip along the row.
void Frame::layout(const Rect& rect) {
  if (window_ == kNoWindow) return;
  moveWindow(window_, rect, true);
  Rect c = getClientRect(window_);
  if (overlays_) overlays_->layout(c);
  if (waitBar_.shown()) waitBar_.layout(c);
  noticePopup().relayoutPopup();
  const int tabHeight = tabBarHeight(unit());
  c.top += tabHeight;
  dictionaryPage().layout(c);
  translationPage_.layoutTranslationPage(c);
  wordbookPage_.layout(c);
  Rect wordbookTab = getParentRect(tabs_[2].window());
  titleStrip_.move({wordbookTab.left, 0, c.right, tabHeight});
}

bool Frame::checkForUpdate() {
  const ConfigRecord& config = programConfig();
  updateCheck_.setProgramVersion({config.versionMajor, config.versionMinor, config.versionBuild});
  return updateCheck_.queueCheck(*worker_, programIdentity());
}

// wParam 1: nothing newer. Otherwise the main window hears of the new
// version with its download address, which the frame keeps.
void Frame::onUpdateReply(WParam wParam) {
  if (wParam == 1) {
    sendMessage(mainWindow_, UM_UPDATE_RESULT, 0, 0);
    return;
  }
  downloadUrl_ = updateCheck_.downloadUrl();
  sendMessage(mainWindow_, UM_UPDATE_RESULT, 1, reinterpret_cast<LParam>(downloadUrl_.c_str()));
}

// The word detail view's "详细": the wordbook's selected word is looked up
// online on the dictionary page, and the dictionary tab is pressed.
void Frame::openInDictionary() {
  DictionaryPage& dictionary = dictionaryPage();
  if (auto word = wordbookPage_.selectedWord()) dictionary.setQuery(*word);
  showPage(0);
  postMessage(dictionary.window(), UM_QUERY_ONLINE, 1, 0);
  Hwnd tab = tabs_[0].window();
  sendMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  sendMessage(tab, WM_LBUTTONUP, 0, 0);
}

bool Frame::tabCommand(WParam wParam, LParam lParam) {
  const int id = static_cast<int>(loWord(wParam));
  if (id < 0 || id >= kTabCount || static_cast<Hwnd>(lParam) != tabs_[id].window()) return false;
  chooseTab(id);
  return true;
}

// The worker ends first: no answer may reach a page or the store while
// they go. The pages save their files as they are destroyed. Once only:
// the main window's end does it, and the object's end (later, when the
// pages' own objects may be gone already) must not do it again.
void Frame::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (worker_) worker_->stop();
  dictionaryPage().destroy();
  wordbookPage_.destroy();
}

LResult Frame::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  LResult result = 0;
  if (overlays_ && overlays_->handle(*this, msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_COMMAND:
      if (tabCommand(wParam, lParam)) return 0;
      break;
    case UM_UPDATE_REPLY: onUpdateReply(wParam); return 0;
    case UM_RESTORE_FOCUS: restoreFocus(); return 0;
    case UM_OPEN_IN_DICTIONARY: openInDictionary(); return 0;
    case UM_NET_STATUS: status_.onNetStatus(window_, wParam); return 0;
    case UM_PRONOUNCE_FAILED: onPronounceFailed(window_); return 0;
    case UM_SHOW_STATUS:
      if (status_.dropsError(static_cast<int>(lParam))) return 0;
      onShowStatus(window_, waitBar_, reinterpret_cast<const char16_t*>(wParam), static_cast<int>(lParam));
      return 0;
    case UM_CANCEL_REQUEST: cancelRequest(); return 0;
    case UM_OPEN_DOWNLOAD: openInBrowserUtf8(downloadUrl_); return 0;
    case UM_WORDBOOK_CHANGED: wordbookPage_.setDirty(); return 0;
    default: break;
  }
  return callWindowProc(previous_, window_, msg, wParam, lParam);
}

LResult Frame::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  return routeToSubclass(w, msg, wParam, lParam, &Frame::previous_, &Frame::window_, &Frame::handle);
}

}  // namespace lexora
