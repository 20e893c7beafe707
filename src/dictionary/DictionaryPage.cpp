#include "dictionary/DictionaryPage.h"

#include "dictionary/QueryText.h"
#include "dictionary/SpeechHandler.h"
#include "files/ConfigRecord.h"
#include "files/ProgramValues.h"
#include "files/UsageStats.h"
#include "net/NetworkWorker.h"
#include "net/ServerSlot.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/fs.h"
#include "platform/menubar.h"
#include "platform/shell.h"
#include "platform/subclass.h"
#include "platform/text.h"
#include "render/PagePictures.h"
#include "render/PageRenderer.h"
#include "render/PhoneticGlyphs.h"
#include "resources/Resources.h"
#include "ui/UiMessages.h"
#include "wordbook/WordbookPageMessages.h"
#include "wordbook/WordbookStore.h"

namespace lexora {

using namespace platform;
namespace mn = platform::menu;

namespace {

constexpr gdi::Color kPageColour = gdi::rgb(236, 244, 253);
constexpr gdi::Color kViewFrameColour = gdi::rgb(170, 190, 209);

// The list toggle's procedure before the page's wedge subclass: the image
// button's own, the same for every page.
WndProc gToggleButtonProc = nullptr;

DictionaryPage* fromWindow(Hwnd w) { return reinterpret_cast<DictionaryPage*>(getUserData(w)); }

std::u16string picture(std::u16string_view name) { return programPath(u"img\\" + std::u16string(name)); }

}  // namespace

DictionaryPage::~DictionaryPage() { destroy(); }

// ---- Creation and layout -------------------------------------------------

// The page window, its children and soft-key bar, the pictures, the start
// page and the renderer's template, in that order. The list starts hidden.
Hwnd DictionaryPage::create(Hwnd frame, const Rect& rect, int controlId) {
  if (window_ != kNoWindow) return kNoWindow;
  Hwnd w = createWindow({.className = "STATIC", .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, .rect = rect,
                         .parent = frame, .id = controlId});
  if (w == kNoWindow) return kNoWindow;
  window_ = w;
  frame_ = frame;
  setUserData(w, reinterpret_cast<std::intptr_t>(this));
  previous_ = setWindowProc(w, &DictionaryPage::proc);
  const ProgramValues& values = programValues();
  unit_ = values.textHeight + values.spacing;

  createChildren();
  createMenuBar();
  Rect client = getClientRect(window_);
  large_ = client.height() > 320 || client.width() > 320;
  loadPictures();
  toggle_.setState(kListHidden, false);
  applyLayout();

  requests_.setResultView(view_.container());
  requests_.setPageWindow(window_);
  requests_.setFrameWindow(frame_);
  if (worker_) worker_->setFirstConnectWindow(window_);  // a worker given before the page was made

  // The title icon, the speaker that online entries draw beside the
  // phonetic (its link plays the pronunciation) and the logo, then the
  // phonetic pictures: each from the screen class's set.
  view_.setPictureFolder(programPath(u"img\\"));
  registerPagePictures(view_, programValues().bigScreen, programConfig().logoNameText(),
                       [](std::u16string_view file) { return fs::exists(fs::nativePath(picture(file))); });
  registerPhoneticPictures(view_, programValues().bigScreen);
  view_.loadPageFile(programPath(programConfig().startPageNameText()));
  programStats().increment(StatCounter::IndexDisplay);
  PageRenderer::instance().loadTemplate(programPath(u"template.htm"));
  refocus_ = search_.edit();
  return window_;
}

void DictionaryPage::createChildren() {
  back_.create(window_, {}, IDC_DICT_BACK, StateButton);
  forward_.create(window_, {}, IDC_DICT_FORWARD, StateButton);
  search_.create(window_, {}, IDC_DICT_SEARCH);
  view_.create(window_, {}, IDC_DICT_VIEW);
  list_.create(window_, {}, IDC_DICT_LIST);
  toggle_.create(window_, {}, IDC_DICT_TOGGLE, ToggleButton);
  notice_.create(window_, {});
  // The toggle is shaped as a wedge over the view's edge: its window is
  // subclassed once more for the shape (the button keeps its own data).
  if (toggle_.window() != kNoWindow) {
    previousToggle_ = setWindowProc(toggle_.window(), &DictionaryPage::toggleProc);
    gToggleButtonProc = previousToggle_;
  }
  reach_.attach(window_, toggle_.window(), {view_.container(), view_.surface()});
}

// Menu 157, hidden until the page shows; its "菜单" popup is the page menu,
// whose wordbook item starts greyed.
void DictionaryPage::createMenuBar() {
  menuBar_ = menubar::create(window_, IDM_DICTIONARY_PAGE);
  if (menuBar_ == kNoWindow) return;
  showWindow(menuBar_, SW_HIDE);
  pageMenu_ = mn::menuBarPopup(menuBar_, 1);
  mn::enableMenuItem(pageMenu_, IDC_DICT_WORDBOOK, mn::MF_BYCOMMAND | mn::MF_GRAYED);
}

// The button's slots are normal, state 1 and disabled: the history buttons
// put their pressed picture in the middle and the grey one last, which is
// what a disabled button shows.
void DictionaryPage::loadPictures() {
  back_.loadPictures(picture(u"leftstarbluebuttonnormal.png"), picture(u"leftstarbluebuttonsel.png"),
                     picture(u"leftstargraybuttondisable.png"));
  forward_.loadPictures(picture(u"rightstarbluebuttonnormal.png"), picture(u"rightstarbluebuttonsel.png"),
                        picture(u"rightstargraybuttondisable.png"));
  search_.loadButtonPicture(picture(u"magnifiersymbol.png"));
  toggle_.loadPictures(picture(u"puckerbutton.png"), picture(u"launchbutton.png"));
  // Both history buttons start disabled until the history says otherwise.
  enableWindow(back_.window(), false);
  enableWindow(forward_.window(), false);
}

void DictionaryPage::layout(const Rect& rect) {
  if (window_ == kNoWindow) return;
  moveWindow(window_, rect, true);
  Rect client = getClientRect(window_);
  large_ = client.height() > 320 || client.width() > 320;
  applyLayout();
}

// Places every child for the toggle's state. The toggle stays on top of the
// view and the list.
void DictionaryPage::applyLayout() {
  const ProgramValues& values = programValues();
  DictionaryPageMetrics metrics{unit_, values.textHeight, values.spacing, large_, device::logicalDpi()};
  layout_ = layoutDictionaryPage(getClientRect(window_), metrics, toggle_.state() == kListShown);
  back_.move(layout_.back);
  forward_.move(layout_.forward);
  search_.layout(layout_.search);
  view_.layout(layout_.view, true);
  list_.layout(layout_.list);
  showWindow(list_.container(), layout_.list.empty() ? SW_HIDE : SW_SHOW);
  toggle_.move(layout_.toggle);
  bringWindowToTop(toggle_.window());
  reach_.setReach(layout_.toggleReach);
  notice_.move(layout_.notice);
  invalidateRect(window_, nullptr, true);
}

void DictionaryPage::show(bool on) {
  if (window_ == kNoWindow) return;
  showWindow(window_, on ? SW_SHOW : SW_HIDE);
  if (menuBar_ == kNoWindow) return;
  showWindow(menuBar_, on ? SW_SHOW : SW_HIDE);
  if (on) bringWindowToTop(menuBar_);
}

// The keyboard's way round the page: search box, suggestion list (while it
// shows words), result view, and back to the search box.
void DictionaryPage::moveFocus(unsigned where) {
  const bool listUsable = isWindowVisible(list_.list()) && !list_.empty();
  std::vector<Hwnd> ring{search_.edit()};
  if (listUsable) ring.push_back(list_.list());
  ring.push_back(view_.surface());
  Hwnd target = kNoWindow;
  if (where == FOCUS_SEARCH_BOX) {
    target = search_.edit();
  } else if (where == FOCUS_LIST) {
    if (!listUsable) return;
    target = list_.list();
  } else {
    Hwnd focus = getFocus();
    std::size_t at = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
      if (ring[i] == focus || getParent(focus) == ring[i]) at = i;
    std::size_t n = ring.size();
    target = ring[(where == FOCUS_PREVIOUS ? at + n - 1 : at + 1) % n];
  }
  if (target == list_.list() && list_.currentSelection() < 0) sendMessage(target, platform::controls::LB_SETCURSEL, 0, 0);
  setFocus(target);
}

void DictionaryPage::restoreFocus() {
  if (isWindow(refocus_) && isWindowVisible(refocus_)) setFocus(refocus_);
  else if (isWindow(search_.edit())) setFocus(search_.edit());
}

// The history is written once, whichever of WM_DESTROY, destroy() or the
// destructor comes first; the windows go with the page window.
void DictionaryPage::destroy() {
  if (!historySaved_) {
    history_.save();  // a file that cannot be written is skipped
    historySaved_ = true;
  }
  if (menuBar_ != kNoWindow && isWindow(menuBar_)) destroyWindow(menuBar_);
  menuBar_ = kNoWindow;
  pageMenu_ = mn::kNoMenu;
  if (window_ != kNoWindow && isWindow(window_)) destroyWindow(window_);  // WM_NCDESTROY forgets it
  window_ = kNoWindow;
}

// Start-up opens the history after the page was made: the buttons follow
// it at once, so a kept history can be walked before anything is typed.
bool DictionaryPage::openHistory(std::u16string_view path) {
  historySaved_ = false;
  bool opened = history_.open(path);
  if (window_ != kNoWindow) refreshHistoryButtons();
  return opened;
}

void DictionaryPage::setNetworkWorker(NetworkWorker* worker) {
  worker_ = worker;
  requests_.setNetworkWorker(worker);
  if (worker && window_ != kNoWindow) worker->setFirstConnectWindow(window_);
}

// ---- Painting ------------------------------------------------------------

void DictionaryPage::paint() {
  PaintScope scope(window_);
  scope.dc().fillRect(getClientRect(window_), kPageColour);
}

// What lies outside the wedge is painted as the view beneath it looks: its
// frame line in the first column, white behind it.
void DictionaryPage::paintWedge() {
  Hwnd w = toggle_.window();
  Rect r = getClientRect(w);
  gdi::Dc dc = getWindowDc(w);
  for (int y = 0; y < r.height(); ++y) {
    int end = wedgeRowEnd(r.width(), r.height(), y);
    if (end >= r.width()) continue;
    if (end == 0) dc.setPixel({0, y}, kViewFrameColour);
    dc.fillRect({end == 0 ? 1 : end, y, r.width(), y + 1}, gdi::kWhite);
  }
}

// ---- Messages ------------------------------------------------------------

LResult DictionaryPage::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  return routeToSubclass(w, msg, wParam, lParam, &DictionaryPage::previous_, &DictionaryPage::window_,
                         &DictionaryPage::handle);
}

LResult DictionaryPage::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case UM_QUERY_EDITED: queryEdited(); return 0;
    case UM_QUERY_ONLINE: searchOnline(wParam); return 0;
    case UM_VIEW_FOCUSED: viewFocused(); return 0;
    case UM_LINK_COMMAND: linkCommand(wParam, lParam); return 0;
    case UM_PAGE_SHOWN: pageShown(true); return 0;
    case UM_PAGE_NOT_FOUND: pageShown(false); return 0;
    case UM_AUDIO_READY: requests_.audioReady(wParam); return 0;
    case UM_MOVE_FOCUS: moveFocus(static_cast<unsigned>(wParam)); return 0;
    case UM_HANDED_OVER: handedOver(static_cast<unsigned>(wParam)); return 0;
    case UM_SEARCH_FAILED:
      if (wParam == SearchReplyHandler::kSearch) searchFailed();
      return 0;
    case UM_FIRST_CONNECT: requests_.dailyPageUpdate(programStats().startDate(), large_); return 0;
    case WM_COMMAND:
      if (command(wParam, lParam)) return 0;
      break;
    case mn::WM_INITMENUPOPUP:
      if (static_cast<mn::Hmenu>(wParam) == pageMenu_) updateWordbookItem();
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    case WM_DESTROY:
      if (isWindow(menuBar_)) destroyWindow(menuBar_);
      menuBar_ = kNoWindow;
      pageMenu_ = mn::kNoMenu;
      if (!historySaved_) {
        history_.save();
        historySaved_ = true;
      }
      break;
    default: break;
  }
  return callWindowProc(previous_, window_, msg, wParam, lParam);
}

// The children's notifications and the page menu's commands; every other
// command goes on to the main window unchanged.
bool DictionaryPage::command(WParam wParam, LParam lParam) {
  const int id = static_cast<int>(loWord(wParam));
  const unsigned code = hiWord(wParam);
  switch (id) {
    case IDC_DICT_LIST:
      if (code == SuggestionList::kSelectionSettled) {
        chooseSuggestion();
      } else if (code == SuggestionList::kEnterTyped) {
        refocus_ = list_.list();
        requests_.linkCommand(SearchPhrase, {});
      }
      return true;
    case IDC_DICT_TOGGLE: applyLayout(); return true;
    case IDC_DICT_BACK:
    case IDC_DICT_FORWARD:
      if (isWindowEnabled(id == IDC_DICT_BACK ? back_.window() : forward_.window())) walkHistory(id == IDC_DICT_BACK);
      return true;
    case IDC_DICT_WORDBOOK: toggleWordbook(); return true;
    case IDC_DICT_SEARCH:
    case IDC_DICT_VIEW: return true;
    default: break;
  }
  Hwnd main = programValues().mainWindow;
  if (main != kNoWindow && main != window_) sendMessage(main, WM_COMMAND, wParam, lParam);
  return true;
}

// While the page window is going away its children may outlive its user
// data; the toggle's messages then go straight on to the button.
LResult DictionaryPage::toggleProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  DictionaryPage* self = fromWindow(getParent(w));
  if (!self || self->toggle_.window() != w) {
    WndProc button = gToggleButtonProc;
    return button ? callWindowProc(button, w, msg, wParam, lParam) : defWindowProc(w, msg, wParam, lParam);
  }
  return self->handleToggle(msg, wParam, lParam);
}

// Painting adds the wedge's shape. A press anywhere on the window is the
// toggle's, the corners beside the wedge too: they lie within its reach.
LResult DictionaryPage::handleToggle(std::uint32_t msg, WParam wParam, LParam lParam) {
  Hwnd w = toggle_.window();
  WndProc previous = previousToggle_;
  LResult result = callWindowProc(previous, w, msg, wParam, lParam);
  if (msg == WM_PAINT && isWindow(w)) paintWedge();
  return result;
}

// ---- Suggestions and entries ---------------------------------------------

// The box's settle notification. A text the page placed itself (history,
// setQuery) was looked up already; its echo leaves the page as it is.
void DictionaryPage::queryEdited() {
  std::u16string text = search_.getText();
  bool searchedOnline = onlineText_ && *onlineText_ == text;
  onlineText_.reset();
  if (placedText_ && *placedText_ == text) {
    placedText_.reset();
  } else {
    placedText_.reset();
    lookUp(!searchedOnline);
  }
  refreshHistoryButtons();
}

// The suggestion lookup of the box's text; with showEntry, also the entry
// of the best match.
void DictionaryPage::lookUp(bool withEntry) {
  std::u16string query = trimQuery(search_.getText());
  if (query.empty()) {
    lastFirst_ = 0;
    list_.reset();
    words_.clear();
    setListToggle(kListHidden);
    showStartPage();
    return;
  }
  if (query[0] != lastFirst_) {
    programStats().increment(StatCounter::UserInput);
    programStats().increment(StatCounter::LocalLookupsTotal);
    lastFirst_ = query[0];
  }
  direction_ = detectDirection(query);
  if (direction_ == DIRECTION_NONE) {
    list_.reset();
    words_.clear();
    return;
  }
  std::vector<std::u16string> found;
  if (!dictionary_ || !dictionary_->suggest(query, direction_, found)) return;
  words_ = std::move(found);
  setListToggle(words_.empty() ? kListHidden : kListShown);
  list_.reset();
  for (const std::u16string& word : words_) list_.addString(word);
  requests_.setLocalHits(!words_.empty());
  if (withEntry) showBestEntry();
}

void DictionaryPage::showBestEntry() {
  std::u16string entry;
  if (words_.empty() || !dictionary_->entryOfSuggestion(0, direction_, entry)) {
    view_.showUtf16Page(kLocalNotFoundPage);
    return;
  }
  showEntry(entry, words_[0]);
}

// An offline entry rendered for its headword and shown in the view.
void DictionaryPage::showEntry(std::u16string_view entry, std::u16string_view word) {
  PageRenderer& renderer = PageRenderer::instance();
  auto guard = renderer.lock();
  renderer.renderLocalEntry(prepareEntry(entry).c_str(), std::u16string(word).c_str());
  view_.showUtf8Page(renderer.pageHtml().c_str());
}

// An online search failed (the frame shows why): the page shows what the
// offline dictionary has for that query rather than whatever it showed
// before — for the box's text the suggestions and best entry, for a linked
// word its entry when the dictionary holds it.
void DictionaryPage::searchFailed() {
  const std::u16string& query = requests_.lastSearchQuery();
  if (query.empty() || !dictionary_) return;
  if (query == search_.getText()) {
    lookUp(true);
    refreshHistoryButtons();
    return;
  }
  std::u16string entry;
  if (dictionary_->exactLookup(query, entry)) showEntry(entry, query);
}

void DictionaryPage::showStartPage() {
  view_.loadPageFile(programPath(u"index.htm"));
  programStats().increment(StatCounter::IndexDisplay);
}

// The toggle with notification, so that the layout follows a change.
void DictionaryPage::setListToggle(int state) { toggle_.setState(state, true); }

// A suggestion chosen in the list: its entry, and its word selected in the
// box (whose settle notification then looks it up again).
void DictionaryPage::chooseSuggestion() {
  int index = list_.currentSelection();
  if (index < 0 || !dictionary_) return;
  std::u16string entry, word;
  if (dictionary_->entryOfSuggestion(index, direction_, entry, &word)) {
    showEntry(entry, word);
    search_.setText(word);
    search_.select(0, -1);
  }
  refreshHistoryButtons();
}

void DictionaryPage::setQuery(std::u16string_view text) {
  setQueryText(text);
  lookUp(false);
}

// Puts a text into the box as the page's own doing (see queryEdited).
void DictionaryPage::setQueryText(std::u16string_view text) {
  if (search_.getText() != text) placedText_ = std::u16string(text);
  search_.setText(text);
}

// ---- Online search, view and links ---------------------------------------

void DictionaryPage::searchOnline(WParam wParam) {
  if (wParam == 1) {
    setListToggle(kListHidden);
    refocus_ = view_.viewer();
  } else {
    refocus_ = search_.edit();
  }
  std::u16string text = search_.getText();
  if (text.empty()) return;
  onlineText_ = text;
  requests_.searchOnline(text);
}

// The viewer took the focus: the list goes out of the way and the view
// takes the band's whole width.
void DictionaryPage::viewFocused() {
  if (toggle_.state() == kListHidden) return;
  toggle_.setState(kListHidden, false);
  applyLayout();
}

void DictionaryPage::linkCommand(WParam code, LParam argument) {
  refocus_ = view_.viewer();
  const auto* text = reinterpret_cast<const char16_t*>(argument);
  requests_.linkCommand(static_cast<int>(code), text ? std::u16string_view(text) : std::u16string_view());
}

// A server page was shown: an entry goes into the history (the not-found
// page does not); then the buttons follow and the input panel goes.
void DictionaryPage::pageShown(bool addToHistory) {
  if (addToHistory) {
    PageRenderer& renderer = PageRenderer::instance();
    std::u16string word, page;
    {
      auto guard = renderer.lock();
      word = text::toUtf16(renderer.currentPhrase());
      page = text::toUtf16(renderer.pageHtml());
    }
    history_.add(word, page);
  }
  refreshHistoryButtons();
  shell::showInputPanel(false);
}

// ---- History -------------------------------------------------------------

void DictionaryPage::refreshHistoryButtons() {
  std::u16string input = search_.getText();
  using Alignment = QueryHistory::Alignment;
  Alignment a = history_.alignWithInput(input);
  bool backOff = (a == Alignment::NotSingle && !history_.canGoOlder()) || a == Alignment::ShowsTheEntry;
  enableWindow(back_.window(), !backOff);
  // A button whose state changes repaints itself; one that keeps it
  // needs no paint on every keystroke.
  enableWindow(forward_.window(), history_.canGoNewer());
}

// One step back or forward: the entry's word in the box, its page in the
// view and in the renderer (so its links act on it), the suggestions of
// the word without replacing that page. The search handler's kind goes
// back to search, so "更多例句" works on the restored page.
void DictionaryPage::walkHistory(bool older) {
  if (historyBusy_) return;
  historyBusy_ = true;
  std::u16string input = search_.getText();
  if (older) history_.alignBeforeOlder(input);
  std::u16string word, page;
  int position = older ? history_.goOlder(word, page) : history_.goNewer(word, page);
  if (position == -2) {
    historyBusy_ = false;
    return;
  }
  setQueryText(word);
  view_.showUtf16Page(page.c_str());
  PageRenderer::instance().restorePage(page.c_str(), word.c_str());
  requests_.pageRestored();
  lookUp(false);
  historyBusy_ = false;
  refreshHistoryButtons();
}

// ---- Wordbook item ---------------------------------------------------------

void DictionaryPage::updateWordbookItem() {
  if (pageMenu_ == mn::kNoMenu) return;
  std::u16string text = search_.getText();
  std::u16string_view label = kAddToWordbook;
  bool enabled = false;
  if (!text.empty()) {
    if (wordbook_ && wordbook_->containsWord(text)) {
      label = kRemoveFromWordbook;
      enabled = true;
    } else {
      std::u16string entry;
      enabled = dictionary_ && dictionary_->exactLookup(text, entry);
    }
  }
  mn::setMenuItemText(pageMenu_, IDC_DICT_WORDBOOK, mn::MF_BYCOMMAND, label);
  mn::enableMenuItem(pageMenu_, IDC_DICT_WORDBOOK, mn::MF_BYCOMMAND | (enabled ? mn::MF_ENABLED : mn::MF_GRAYED));
}

// The notice when the wordbook could not save the change (a damaged file,
// a full or read-only storage): never the text of a success.
constexpr char16_t kWordNotSaved[] = u"单词未能保存";
constexpr char16_t kWordNotRemoved[] = u"单词未能从单词本删除";

// Removes the box's word from the wordbook, or adds it with the phonetic
// and explanation of its offline entry; a word the dictionary lacks is left
// alone. The notice says whether the wordbook saved the change.
void DictionaryPage::toggleWordbook() {
  if (!wordbook_) return;
  std::u16string text = search_.getText();
  if (text.empty()) return;
  if (wordbook_->containsWord(text)) {
    bool removed = wordbook_->removeWord(text) == StoreResult::Ok;
    notice_.setText(removed ? kWordRemoved : kWordNotRemoved);
  } else {
    std::u16string entry;
    if (!dictionary_ || !dictionary_->exactLookup(text, entry)) return;
    WordbookEntryParts parts = splitWordbookEntry(entry);
    bool saved = wordbook_->addWord(text, parts.phonetic, parts.explanation) == StoreResult::Ok;
    notice_.setText(saved ? kWordAdded : kWordNotSaved);
  }
  notice_.show(true);
  postMessage(frame_, UM_WORDBOOK_CHANGED, 0, 0);
}

// A link or a command handed something to another program: the notice
// strip says where it went, so the tap has a visible answer.
void DictionaryPage::handedOver(unsigned where) {
  notice_.setText(where == HANDED_TO_BROWSER ? kOpenedInBrowser : kOpenedInMessages);
  notice_.show(true);
}

// ---- The program's page ----------------------------------------------------

DictionaryPage& dictionaryPage() {
  static DictionaryPage page;
  return page;
}

Hwnd createDictionaryPage(Hwnd frame, const Rect& rect) { return dictionaryPage().create(frame, rect); }

}  // namespace lexora
