// The wordbook page: the third tab of the frame. It lists the current
// account's saved words (newest first or alphabetically, with or without
// their meanings) in steps of kPageSize entries with a "查看更多单词" row
// after each step, and offers through its soft-key menu (152): view,
// delete, synchronise, show or hide meanings, switch the order, clear the
// wordbook. The two display options live in "wbconf", read when the page
// is made and written when it is destroyed.
//
// Window thread only. The page posts UM_SHOW_WORD_DETAIL and UM_SHOW_LOGIN
// to the frame (its parent); the commands of the "更多" submenu, "退出" and
// "最小化" go on unchanged to the main window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/WordbookSettings.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "wordbook/WordList.h"
#include "wordbook/WordbookStore.h"

namespace lexora {

inline constexpr char16_t kWordbookEmptyText[] = u"本地生词本暂无单词.请添加新单词或从网络同步单词本";
// In place of the empty text, and in the error popup of a failed change,
// when the file cannot be read or the storage takes no writes.
inline constexpr char16_t kWordbookUnreadableText[] = u"单词本文件无法读取，文件保持原样未被改动";
inline constexpr char16_t kWordbookUnwritableText[] = u"存储空间已满或只读，单词本无法保存";

class WordbookPage {
public:
  static constexpr char kClassName[] = "LexoraWordbookPage";
  static constexpr int kPageSize = 1000;  // entries loaded per step
  // Positions of the popup items whose text follows the settings.
  static constexpr int kMeaningsItem = 3;
  static constexpr int kOrderItem = 4;

  WordbookPage() = default;
  ~WordbookPage();
  WordbookPage(const WordbookPage&) = delete;
  WordbookPage& operator=(const WordbookPage&) = delete;

  // Makes the page window (hidden, a child of `frame`), its list and its
  // soft-key bar; reads "wbconf". kNoWindow on failure.
  platform::Hwnd create(platform::Hwnd frame, const platform::Rect& rect, WordbookStore* store, int controlId = 2);
  void layout(const platform::Rect& rect);
  // On: reloads first when dirty, then shows the page and its bar. Off:
  // hides both.
  void show(bool on);
  void reloadList();
  void loadMore();
  // Writes "wbconf" and destroys the windows (also done by the destructor).
  void destroy();

  // The dictionary page changed the wordbook: reload at the next showing.
  void setDirty() { dirty_ = true; }
  // Where forwarded commands go (the main window by default).
  void setMainWindow(platform::Hwnd window) { mainWindow_ = window; }
  void focusList();

  // ---- State ----
  platform::Hwnd window() const { return window_; }
  platform::Hwnd menuBar() const { return menuBar_; }
  platform::menu::Hmenu popupMenu() const { return popup_; }
  WordList& list() { return list_; }
  const std::vector<WordEntry>& entries() const { return entries_; }
  int total() const { return total_; }
  bool dirty() const { return dirty_; }
  const WordbookSettings& settings() const { return settings_; }
  // The word of the selected entry row (what "详细" looks up).
  std::optional<std::u16string> selectedWord() const;

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  void createMenuBar();
  void applySettingsToMenu();
  void setItemText(int position, int command, std::u16string_view text);
  bool command(int id, platform::WParam wParam, platform::LParam lParam);
  void viewSelected();
  void deleteSelected();
  void toggleMeanings();
  void toggleOrder();
  void askClear();
  void clearConfirmed();
  void initPopup();
  void appendRows(std::size_t from);
  void chooseEmptyText();
  void showEmptyPage();
  const char16_t* failureText() const;
  const char16_t* emptyTextNow() const;
  void reportFailure();
  void paint();
  bool alphabetical() const { return settings_.values[0] == 0; }

  WordbookStore* store_ = nullptr;
  std::vector<WordEntry> entries_;
  int total_ = 0;
  bool dirty_ = true;
  const char16_t* emptyText_ = kWordbookEmptyText;  // what the page shows without entries
  WordbookSettings settings_;
  WordList list_;
  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd menuBar_ = platform::kNoWindow;
  platform::menu::Hmenu popup_ = platform::menu::kNoMenu;
  platform::Hwnd mainWindow_ = platform::kNoWindow;
};

// An entry's translation as the list and the detail page keep it: every
// line feed, then every backslash-n pair, becomes "<br/>".
std::u16string transWithLineMarks(std::u16string_view trans);

}  // namespace lexora
