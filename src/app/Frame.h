// The frame: the child window 2009 of the main window that holds the tab
// row (three image tabs and the title strip) above the three pages, the
// wait bar, and the overlays of the wordbook. One object for the whole run
// (programFrame()); it owns the network worker, the wordbook store, the
// pages and the update check.
//
// Its window procedure shows one page per tab, gives the focus back to the
// current page, turns the worker's status codes and every part's status
// texts into the wait bar and the message popups, and answers the update
// check and the word detail view's "look it up".
//
// Window thread only, except what the worker posts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/TranslationPage.h"
#include "dictionary/DictionaryPage.h"
#include "net/NetworkWorker.h"
#include "net/UpdateCheckHandler.h"
#include "platform/window.h"
#include "ui/FrameStatus.h"
#include "ui/ImageButton.h"
#include "ui/ImageLabel.h"
#include "ui/WaitBar.h"
#include "wordbook/WordbookPage.h"
#include "wordbook/WordbookStore.h"

namespace lexora {

class Frame;

// The wordbook's overlays over the frame (the login page, the word detail
// view) and the frame's reactions to the login and synchronisation
// messages. installWordbookOverlays (WordbookFrameOverlays.cpp) supplies them
// through setWordbookOverlaysFactory; without them the frame has the wordbook page
// alone.
class WordbookOverlays {
public:
  virtual ~WordbookOverlays() = default;
  // Made with the frame, after the wait bar: the login page over the
  // frame's client area, filled from the stored account.
  virtual void createLoginPage(Frame& frame, const platform::Rect& client) = 0;
  // Made with the frame, before its pages: the word detail view (id 3).
  virtual void createDetailView(Frame& frame, const platform::Rect& client) = 0;
  // Lays the overlays out over the frame's whole client area `client`.
  virtual void layout(const platform::Rect& client) = 0;
  // The login page's focus target while it shows, else kNoWindow.
  virtual platform::Hwnd loginFocus() const = 0;
  // A message of the frame's window; true when handled (`result` set).
  virtual bool handle(Frame& frame, std::uint32_t msg, platform::WParam wParam, platform::LParam lParam,
                      platform::LResult& result) = 0;
};
void setWordbookOverlaysFactory(std::function<std::unique_ptr<WordbookOverlays>()> factory);
// Hands the frame its wordbook overlays (the login page, the detail view)
// and the wordbook's reactions; start-up calls it once before the frame is made.
void installWordbookOverlays();

class Frame {
public:
  static constexpr int kTabCount = 3;

  Frame();
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // Builds the frame in this order: window, tabs and title strip, the
  // dictionary tab chosen, the wordbook store opened, wait bar and login
  // page, detail view and the three pages, the dictionary page shown. Then
  // starts the network worker. False when the frame window cannot be made.
  bool create(platform::Hwnd mainWindow, const platform::Rect& rect);
  // Moves the frame to `rect` (main window client coordinates) and lays out
  // everything in it.
  void layout(const platform::Rect& rect);
  // A tab was chosen: its page shows, the other two hide with their bars.
  void chooseTab(int tab);
  // UM_RESTORE_FOCUS: the focus goes back to the current page.
  void restoreFocus();
  // UM_CANCEL_REQUEST: Escape on the wait bar.
  void cancelRequest();
  // Command "检查更新": the version check goes to the portal.
  bool checkForUpdate();
  // Stops the worker and releases the pages (the main window is going).
  void shutdown();

  // ---- Sizes, from the unit U = textHeight + spacing (ProgramValues) ----
  static int tabBarHeight(int unit) { return unit * 27 / 19; }
  static int narrowTabWidth(int unit) { return unit * 58 / 19; }
  static int wordbookTabWidth(int unit) { return unit * 68 / 19; }

  // ---- Parts ----
  platform::Hwnd window() const { return window_; }
  int currentTab() const { return currentTab_; }
  ImageButton& tab(int index) { return tabs_[index]; }
  ImageLabel& titleStrip() { return titleStrip_; }
  platform::Hwnd pageWindow(int tab) const;
  DictionaryPage& dictionaryPage() { return lexora::dictionaryPage(); }
  TranslationPage& translationPage() { return translationPage_; }
  WordbookPage& wordbookPage() { return wordbookPage_; }
  WordbookStore& store() { return store_; }
  WordbookOverlays* overlays() { return overlays_.get(); }
  WaitBar& waitBar() { return waitBar_; }
  NetworkWorker& worker() { return *worker_; }
  UpdateCheckHandler& updateCheck() { return updateCheck_; }
  const std::string& downloadUrl() const { return downloadUrl_; }

private:
  static platform::LResult proc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult handle(std::uint32_t msg, platform::WParam wParam, platform::LParam lParam);
  bool makeWindow(platform::Hwnd mainWindow, const platform::Rect& rect);
  void makeTabRow();
  void openStore();
  void makePages(const platform::Rect& client);
  void showPage(int tab);
  void onUpdateReply(platform::WParam wParam);
  void openInDictionary();
  bool tabCommand(platform::WParam wParam, platform::LParam lParam);
  int unit() const;

  platform::Hwnd window_ = platform::kNoWindow;
  platform::Hwnd mainWindow_ = platform::kNoWindow;
  platform::WndProc previous_ = nullptr;
  int currentTab_ = 0;
  bool shutDown_ = false;
  ImageButton tabs_[kTabCount];
  ImageLabel titleStrip_;
  std::unique_ptr<NetworkWorker> worker_;
  WordbookStore store_;
  WaitBar waitBar_;
  FrameStatus status_;
  std::unique_ptr<WordbookOverlays> overlays_;
  TranslationPage translationPage_;
  WordbookPage wordbookPage_;
  UpdateCheckHandler updateCheck_;
  std::string downloadUrl_;
};

// The one frame of the program; made by createProgramFrame (start-up),
// replaced by the next one, and released after the message loop
// (finishProgram).
Frame* programFrame();
Frame& createProgramFrame();
void releaseProgramFrame();

}  // namespace lexora
