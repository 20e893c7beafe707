#include "wordbook/WordbookPage.h"

#include <algorithm>

#include "files/ProgramValues.h"
#include "platform/menubar.h"
#include "render/PageRenderer.h"
#include "resources/Resources.h"
#include "ui/NoticePopup.h"
#include "ui/UiMessages.h"
#include "wordbook/WordbookPageMessages.h"

namespace lexora {

using namespace platform;
namespace mn = platform::menu;

namespace {

constexpr gdi::Color kTopLine = gdi::rgb(223, 238, 251);
constexpr gdi::Color kIndicatorTrack = gdi::rgb(160, 160, 160);
constexpr gdi::Color kIndicatorThumb = gdi::rgb(176, 224, 230);
constexpr char16_t kClearQuestion[] = u"确定要删除单词本中所有单词?";

WordbookPage* fromWindow(Hwnd w) { return reinterpret_cast<WordbookPage*>(getUserData(w)); }

bool isForwarded(int id) {
  switch (id) {
    case res::IDC_EXIT:
    case res::IDC_ABOUT:
    case res::IDC_CHECK_UPDATE:
    case res::IDC_RECOMMEND:
    case res::IDC_TRAFFIC:
    case res::IDC_MINIMISE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// One pass: a line feed, or a backslash followed by "n", becomes the mark;
// everything else is copied.
std::u16string transWithLineMarks(std::u16string_view trans) {
  static constexpr std::u16string_view kMark = u"<br/>";
  std::u16string out;
  out.reserve(trans.size());
  for (std::size_t i = 0; i < trans.size(); ++i) {
    if (trans[i] == u'\n') {
      out += kMark;
    } else if (trans[i] == u'\\' && i + 1 < trans.size() && trans[i + 1] == u'n') {
      out += kMark;
      ++i;
    } else {
      out += trans[i];
    }
  }
  return out;
}

WordbookPage::~WordbookPage() { destroy(); }

// The page window and its list over the whole client area, the soft-key bar
// (hidden until the page shows), the settings from "wbconf" and the menu
// texts that follow them.
Hwnd WordbookPage::create(Hwnd frame, const Rect& rect, WordbookStore* store, int controlId) {
  store_ = store;
  if (!isClassRegistered(kClassName) &&
      !registerClass({.name = kClassName, .proc = &WordbookPage::proc, .background = 0xFFFFFF})) {
    return kNoWindow;
  }
  window_ = createWindow({.className = kClassName, .style = WS_CHILD | WS_CLIPCHILDREN, .rect = rect,
                          .parent = frame, .id = controlId});
  if (window_ == kNoWindow) return kNoWindow;
  setUserData(window_, reinterpret_cast<std::intptr_t>(this));
  createMenuBar();

  const LayoutMetrics& m = programValues().metrics;
  list_.create(window_, getClientRect(window_), IDC_WORD_LIST);
  list_.setIndicatorWidth(m.ScrollIndicatorWidth > 0 ? m.ScrollIndicatorWidth : 16);
  list_.setIndicatorMinThumb(m.ScrollIndicatorSize);
  list_.setIndicatorColors(kIndicatorTrack, kIndicatorThumb);
  list_.setEmptyText(kWordbookEmptyText);

  loadWordbookSettings(programValues().programDirectory, settings_);
  applySettingsToMenu();
  return window_;
}

void WordbookPage::createMenuBar() {
  menuBar_ = menubar::create(window_, res::IDM_WORDBOOK_PAGE);
  if (menuBar_ == kNoWindow) return;
  showWindow(menuBar_, SW_HIDE);
  popup_ = mn::menuBarPopup(menuBar_, 1);
  mn::enableMenuItem(popup_, 0, mn::MF_BYPOSITION | mn::MF_GRAYED);
}

void WordbookPage::applySettingsToMenu() {
  if (settings_.values[1] == 0) setItemText(kMeaningsItem, res::IDC_WB_MEANINGS, u"显示释义");
  if (settings_.values[0] == 1) setItemText(kOrderItem, res::IDC_WB_ORDER, u"按字母排序");
  setWordListMeaningsShown(settings_.values[1] != 0);
}

// The popup changes a text by deleting the item and inserting the new text
// with the same command at the same position.
void WordbookPage::setItemText(int position, int command, std::u16string_view text) {
  if (popup_ == mn::kNoMenu) return;
  mn::deleteMenu(popup_, position, mn::MF_BYPOSITION);
  mn::insertMenu(popup_, position, mn::MF_BYPOSITION | mn::MF_STRING, command, text);
}

void WordbookPage::destroy() {
  if (window_ == kNoWindow) return;
  saveWordbookSettings(programValues().programDirectory, settings_);
  if (isWindow(menuBar_)) destroyWindow(menuBar_);
  menuBar_ = kNoWindow;
  popup_ = mn::kNoMenu;
  if (isWindow(window_)) {
    setUserData(window_, 0);
    destroyWindow(window_);
  }
  window_ = kNoWindow;
}

void WordbookPage::layout(const Rect& rect) {
  moveWindow(window_, rect, true);
  Rect c = getClientRect(window_);
  list_.layout(c);
}

void WordbookPage::show(bool on) {
  if (on) {
    if (dirty_) reloadList();
    showWindow(window_, SW_SHOW);
    if (menuBar_ != kNoWindow) {
      showWindow(menuBar_, SW_SHOW);
      bringWindowToTop(menuBar_);
    }
    return;
  }
  showWindow(window_, SW_HIDE);
  if (menuBar_ != kNoWindow) showWindow(menuBar_, SW_HIDE);
}

void WordbookPage::focusList() {
  if (isWindowVisible(list_.window())) setFocus(list_.window());
  else setFocus(window_);
}

std::optional<std::u16string> WordbookPage::selectedWord() const {
  int sel = list_.selectedIndex();
  if (sel < 0 || sel >= static_cast<int>(entries_.size())) return std::nullopt;
  return entries_[sel].word;
}

// Rows for the entries from `from` on; each entry keeps its translation
// with line marks for the detail page.
void WordbookPage::appendRows(std::size_t from) {
  const LayoutMetrics& m = programValues().metrics;
  int height = m.WordRowHeight > 0 ? m.WordRowHeight : 40;
  for (std::size_t i = from; i < entries_.size(); ++i) {
    entries_[i].trans = transWithLineMarks(entries_[i].trans);
    list_.appendRow(std::make_unique<WordRow>(entries_[i].word, entries_[i].trans, height, m.WordRowInset,
                                              m.WordMeaningGap));
  }
}

// Why nothing can be shown or changed: the file cannot be read (also when
// counting or listing failed without saying why), or the storage takes no
// writes.
const char16_t* WordbookPage::failureText() const {
  if (store_ && store_->health() == WordbookHealth::Unwritable) return kWordbookUnwritableText;
  return kWordbookUnreadableText;
}

// The text of a page without entries: an empty wordbook says so; one that
// could not be read, or that lives on a storage taking no writes, says
// that instead, so that it never looks empty.
const char16_t* WordbookPage::emptyTextNow() const {
  if (!store_) return kWordbookEmptyText;
  if (store_->health() != WordbookHealth::Ready || total_ != 0) return failureText();
  return kWordbookEmptyText;
}

// Chooses the empty text now (painting reads it without asking the
// store). The page window carries it as its text too, so that what the
// page says can be read back (automation's window tree).
void WordbookPage::chooseEmptyText() {
  emptyText_ = emptyTextNow();
  list_.setEmptyText(emptyText_);
  setWindowText(window_, emptyText_);
}

// The list hidden; the page shows its empty text.
void WordbookPage::showEmptyPage() {
  chooseEmptyText();
  showWindow(list_.window(), SW_HIDE);
  list_.refresh(true);
  invalidateRect(window_, nullptr, true);
}

// A change the store could not save: the error popup over the frame says
// why, and the page keeps what it shows.
void WordbookPage::reportFailure() {
  postMessage(getParent(window_), UM_SHOW_STATUS, reinterpret_cast<WParam>(failureText()), STATUS_ERROR);
}

// Starts the list again from the first step. An empty wordbook hides the
// list, so the page shows its empty text; so does one whose words cannot
// be counted or read, with the text saying why.
void WordbookPage::reloadList() {
  entries_.clear();
  list_.deleteAllRows();
  dirty_ = false;
  total_ = store_ ? store_->countWords() : -1;
  if (total_ > 0) store_->listWords(u"", entries_, 0, std::min(total_, kPageSize), alphabetical());
  if (entries_.empty()) {
    showEmptyPage();
    return;
  }
  setWindowText(window_, u"");
  showWindow(list_.window(), SW_SHOW);
  appendRows(0);
  if (static_cast<int>(entries_.size()) < total_) list_.appendRow(WordRow::moreRow());
  list_.refresh(true);
  invalidateRect(window_, nullptr, true);
}

// The next step after the last loaded entry, which is the anchor in both
// orders (words are unique; in time order the store continues after the
// anchor's own place, so words sharing its second are kept), so every step
// costs the same. Should the anchor have no live row any more, the step is
// counted from the newest entry instead. The more row comes back only
// while entries are missing and this step brought some (a step that finds
// nothing more would otherwise offer the same row for ever).
void WordbookPage::loadMore() {
  if (list_.lastRowIsMore()) list_.deleteRows(list_.rowCount() - 1, 1);
  std::size_t c = entries_.size();
  if (store_ && static_cast<int>(c) < total_) {
    std::u16string anchor = c > 0 ? entries_.back().word : std::u16string();
    store_->listWords(anchor, entries_, 0, kPageSize, alphabetical());
    if (entries_.size() == c && !alphabetical() && c > 0)
      store_->listWords(u"", entries_, static_cast<int>(c), kPageSize, false);
    appendRows(c);
    bool added = entries_.size() > c;
    if (added && static_cast<int>(entries_.size()) < total_) list_.appendRow(WordRow::moreRow());
  }
  list_.refresh(true);
}

void WordbookPage::viewSelected() {
  int sel = list_.selectedIndex();
  if (sel < 0) return;
  if (list_.isMoreRow(sel)) {
    loadMore();
    return;
  }
  if (sel >= static_cast<int>(entries_.size())) return;
  const WordEntry& e = entries_[sel];
  if (PageRenderer::instance().renderWordbookEntry(e.word.c_str(), e.phonetic.c_str(), e.trans.c_str())) {
    postMessage(getParent(window_), UM_SHOW_WORD_DETAIL, 0, 0);
  }
}

// A row the store could not mark removed stays, and the error popup says
// why: the page never shows a change that was not saved.
void WordbookPage::deleteSelected() {
  int sel = list_.selectedIndex();
  if (sel < 0 || list_.isMoreRow(sel) || sel >= static_cast<int>(entries_.size())) return;
  if (store_ && store_->removeWord(entries_[sel].word) != StoreResult::Ok) {
    reportFailure();
    return;
  }
  entries_.erase(entries_.begin() + sel);
  list_.deleteRows(sel, 1);
  total_ -= 1;
  list_.refresh(true);
}

// Meanings on or off: the rows are redrawn, nothing is reloaded.
void WordbookPage::toggleMeanings() {
  settings_.values[1] = settings_.values[1] ? 0 : 1;
  bool shown = settings_.values[1] != 0;
  setItemText(kMeaningsItem, res::IDC_WB_MEANINGS, shown ? u"隐藏释义" : u"显示释义");
  setWordListMeaningsShown(shown);
  invalidateRect(list_.window(), nullptr, false);
}

// The item names the other order: "按时间排序" while the list is by time
// becomes the offer after switching to the alphabet, and so on.
void WordbookPage::toggleOrder() {
  bool wasTime = settings_.values[0] == 1;
  setItemText(kOrderItem, res::IDC_WB_ORDER, wasTime ? u"按时间排序" : u"按字母排序");
  settings_.values[0] = wasTime ? 0 : 1;
  reloadList();
}

void WordbookPage::askClear() {
  NoticePopup& popup = noticePopup();
  popup.setKind(NoticePopup::Question);
  popup.setText(kClearQuestion);
  popup.setConfirmMessage(UM_WB_CLEAR_CONFIRMED);
  popup.showPopup(window_);
}

// Every row of the account becomes a pending removal; the page stays dirty
// so the next showing reads the database again. When the store cannot
// save that, the list stays and the error popup says why.
void WordbookPage::clearConfirmed() {
  if (store_ && store_->clearWords() != StoreResult::Ok) {
    reportFailure();
    return;
  }
  dirty_ = true;
  total_ = 0;
  entries_.clear();
  list_.deleteAllRows();
  chooseEmptyText();
  list_.refresh(true);
  invalidateRect(window_, nullptr, true);
}

bool WordbookPage::command(int id, WParam wParam, LParam lParam) {
  switch (id) {
    case res::IDC_WB_VIEW:
      viewSelected();
      return true;
    case res::IDC_WB_DELETE:
      deleteSelected();
      return true;
    case res::IDC_WB_SYNC:
      postMessage(getParent(window_), UM_SHOW_LOGIN, 0, 0);
      return true;
    case res::IDC_WB_MEANINGS:
      toggleMeanings();
      return true;
    case res::IDC_WB_ORDER:
      toggleOrder();
      return true;
    case res::IDC_WB_CLEAR:
      askClear();
      return true;
    default:
      break;
  }
  if (!isForwarded(id)) return false;
  Hwnd target = mainWindow_ != kNoWindow ? mainWindow_ : programValues().mainWindow;
  postMessage(target, WM_COMMAND, wParam, lParam);
  return true;
}

// Before the popup shows: what needs a selected row or a loaded entry is
// greyed without one.
void WordbookPage::initPopup() {
  int sel = list_.selectedIndex();
  bool entryRow = sel >= 0 && !list_.isMoreRow(sel);
  bool loaded = !entries_.empty();
  auto set = [this](int position, bool on) {
    mn::enableMenuItem(popup_, position, mn::MF_BYPOSITION | (on ? mn::MF_ENABLED : mn::MF_GRAYED));
  };
  set(0, sel >= 0);
  set(1, entryRow);
  set(kMeaningsItem, loaded);
  set(kOrderItem, loaded);
  set(5, loaded);
}

// A 2-pixel line along the top, white below; the empty text while nothing
// is loaded (the list is hidden then, or shows the same text itself).
void WordbookPage::paint() {
  PaintScope ps(window_);
  Rect c = getClientRect(window_);
  ps.dc().fillRect({c.left, c.top, c.right, c.top + 2}, kTopLine);
  ps.dc().fillRect({c.left, c.top + 2, c.right, c.bottom}, gdi::kWhite);
  if (entries_.empty()) drawCentredText(ps.dc(), c, emptyText_);
}

LResult WordbookPage::handle(std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      list_.layout(getClientRect(window_));
      return 0;
    case WM_COMMAND:
      if (command(static_cast<int>(loWord(wParam)), wParam, lParam)) return 0;
      break;
    case mn::WM_INITMENUPOPUP:
      if (static_cast<mn::Hmenu>(wParam) == popup_) initPopup();
      return 0;
    case UM_WB_CLEAR_CONFIRMED:
      clearConfirmed();
      return 0;
    case UM_RESTORE_FOCUS:
      focusList();
      return 0;
    default:
      break;
  }
  return defWindowProc(window_, msg, wParam, lParam);
}

LResult WordbookPage::proc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
  WordbookPage* self = fromWindow(w);
  if (!self) return defWindowProc(w, msg, wParam, lParam);
  return self->handle(msg, wParam, lParam);
}

}  // namespace lexora
