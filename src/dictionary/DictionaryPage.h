// The dictionary page: the first tab of the frame. The user types a word;
// the page shows the matching headwords of the offline dictionary in the
// suggestion list and, at once, the offline entry of the best match. The
// query button (or Enter) asks the dictionary server for the online entry;
// the shown online entries go into the query history behind the back and
// forward buttons. Links on entry pages search further words, fetch more
// example sentences and play pronunciations; the page menu adds the word
// to the wordbook or removes it; the first connection of the day sends the
// page update with the usage counters.
//
// Windows: the page is a "STATIC" child of the frame, subclassed, holding
// the back (6006) and forward (6007) buttons, the search box (6001), the
// result view (6002), the suggestion list (6003), the list toggle (6005)
// and the notice strip; its soft-key bar (menu 157) shows with the page.
// A press a few pixels beside the toggle counts as the toggle's
// (ToggleReach).
//
// Window thread only. Network answers arrive as posted messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryPageLayout.h"
#include "dictionary/DictionaryRequests.h"
#include "dictionary/ToggleReach.h"
#include "files/QueryHistory.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/Resources.h"
#include "ui/HtmlView.h"
#include "ui/ImageButton.h"
#include "ui/NoticeStrip.h"
#include "ui/SearchBox.h"
#include "ui/SuggestionList.h"

namespace lexora {

class NetworkWorker;
class WordbookStore;

// Control identifiers of the page's children; its menu (157) and the menu
// item whose text follows the wordbook are the program's resources.
inline constexpr int IDC_DICT_SEARCH = 6001;
inline constexpr int IDC_DICT_VIEW = 6002;
inline constexpr int IDC_DICT_LIST = 6003;
inline constexpr int IDC_DICT_TOGGLE = 6005;
inline constexpr int IDC_DICT_BACK = 6006;
inline constexpr int IDC_DICT_FORWARD = 6007;
using res::IDC_DICT_WORDBOOK;
using res::IDM_DICTIONARY_PAGE;

inline constexpr char16_t kAddToWordbook[] = u"添加到单词本";
inline constexpr char16_t kRemoveFromWordbook[] = u"从单词本删除";
inline constexpr char16_t kWordAdded[] = u"单词添加成功";
inline constexpr char16_t kWordRemoved[] = u"单词已从单词本删除";
// What the notice strip says after a hand-over to another program.
inline constexpr char16_t kOpenedInBrowser[] = u"已在浏览器中打开";
inline constexpr char16_t kOpenedInMessages[] = u"已打开新短信";

class DictionaryPage {
public:
  static constexpr int kPageId = 0;  // the dictionary page is page 0 of the frame
  // The list toggle's states.
  static constexpr int kListShown = 0;
  static constexpr int kListHidden = 1;

  DictionaryPage() = default;
  ~DictionaryPage();
  DictionaryPage(const DictionaryPage&) = delete;
  DictionaryPage& operator=(const DictionaryPage&) = delete;

  // Builds the page over `rect` of `frame`: children, soft-key bar (hidden),
  // pictures, the start page and the renderer's template. kNoWindow when the
  // page window cannot be made.
  platform::Hwnd create(platform::Hwnd frame, const platform::Rect& rect, int controlId = kPageId);
  void layout(const platform::Rect& rect);
  // Shows or hides the page together with its soft-key bar.
  void show(bool on);
  // Puts `text` into the search box and runs the suggestion lookup without
  // showing an entry (the frame calls it for UM_OPEN_IN_DICTIONARY).
  void setQuery(std::u16string_view text);
  // Gives the focus back to the control that had it when the last network
  // request started.
  void restoreFocus();
  // Saves the history and destroys the windows (also done on WM_DESTROY
  // and by the destructor; the history is saved once).
  void destroy();

  // ---- Wiring done by start-up and the frame ----
  // The offline dictionary the page looks words up in (the frame passes the
  // program's own); without one the page finds nothing offline.
  void setDictionary(DictionaryFile* file) { dictionary_ = file; }
  // Start-up: reads "hist.txt"; the page saves it when it is destroyed.
  bool openHistory(std::u16string_view path);
  // The worker that carries the page's requests; it also tells the page of
  // the run's first connection.
  void setNetworkWorker(NetworkWorker* worker);
  void setWordbookStore(WordbookStore* store) { wordbook_ = store; }

  // ---- State ----
  platform::Hwnd window() const { return window_; }
  platform::Hwnd menuBar() const { return menuBar_; }
  platform::menu::Hmenu pageMenu() const { return pageMenu_; }
  platform::Hwnd refocusTarget() const { return refocus_; }
  QueryHistory& history() { return history_; }
  DictionaryRequests& requests() { return requests_; }
  SearchBox& searchBox() { return search_; }
  SuggestionList& suggestionList() { return list_; }
  HtmlView& resultView() { return view_; }
  ImageButton& backButton() { return back_; }
  ImageButton& forwardButton() { return forward_; }
  ImageButton& listToggle() { return toggle_; }
  NoticeStrip& noticeStrip() { return notice_; }
  const std::vector<std::u16string>& suggestions() const { return words_; }
  Direction direction() const { return direction_; }
  bool large() const { return large_; }
  const DictionaryPageLayout& currentLayout() const { return layout_; }

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  static platform::LResult toggleProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  platform::LResult handleToggle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  bool command(platform::WParam wParam, platform::LParam lParam);
  void createChildren();
  void createMenuBar();
  void loadPictures();
  void applyLayout();
  void paint();
  void paintWedge();

  // The flows.
  void queryEdited();
  void lookUp(bool withEntry);
  void showBestEntry();
  void showEntry(std::u16string_view entry, std::u16string_view word);
  void searchFailed();
  void moveFocus(unsigned where);
  void handedOver(unsigned where);
  void showStartPage();
  void chooseSuggestion();
  void searchOnline(platform::WParam wParam);
  void viewFocused();
  void linkCommand(platform::WParam code, platform::LParam argument);
  void pageShown(bool addToHistory);
  void walkHistory(bool older);
  void refreshHistoryButtons();
  void updateWordbookItem();
  void toggleWordbook();
  void setListToggle(int state);
  void setQueryText(std::u16string_view text);

  DictionaryFile* dictionary_ = nullptr;
  QueryHistory history_;
  bool historySaved_ = false;
  DictionaryRequests requests_;
  NetworkWorker* worker_ = nullptr;
  WordbookStore* wordbook_ = nullptr;

  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd frame_ = platform::kNoWindow;
  platform::WndProc previous_ = nullptr;
  platform::WndProc previousToggle_ = nullptr;
  platform::Hwnd menuBar_ = platform::kNoWindow;
  platform::menu::Hmenu pageMenu_ = platform::menu::kNoMenu;
  ImageButton back_, forward_, toggle_;
  SearchBox search_;
  HtmlView view_;
  SuggestionList list_;
  NoticeStrip notice_;
  ToggleReach reach_;  // presses beside the toggle (after the view: goes first)
  DictionaryPageLayout layout_{};

  std::vector<std::u16string> words_;
  Direction direction_ = DIRECTION_NONE;
  char16_t lastFirst_ = 0;
  int unit_ = 0;
  bool large_ = false;
  platform::Hwnd refocus_ = platform::kNoWindow;
  bool historyBusy_ = false;
  // A text the page itself put into the search box: the box's settle
  // notification for it must not replace the page on display.
  std::optional<std::u16string> placedText_;
  // The text last searched online: when the box settles on it afterwards
  // (Enter pressed within the typing pause), the suggestions follow but the
  // online entry stays.
  std::optional<std::u16string> onlineText_;
};

// The program's one dictionary page, and its creation by the frame.
DictionaryPage& dictionaryPage();
platform::Hwnd createDictionaryPage(platform::Hwnd frame, const platform::Rect& rect);

}  // namespace lexora
