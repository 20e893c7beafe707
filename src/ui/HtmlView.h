// The host of one HTML viewer: it owns the viewer control, feeds it pages,
// answers its picture requests from pictures held in memory, and turns taps
// on the page's links into commands for the page window that owns it.
//
// Windows: a plain "STATIC" container (child of the owner, framed in light
// blue) holds the "DISPLAYCLASS" viewer; the container receives the viewer's
// notifications, and the viewer's surface (its first child) is subclassed
// for the hold menu. Both keep the view in their user data.
//
// Pages built by the program (UTF-8 or UTF-16) make link commands; a page
// read from a UTF-16 file (the start page) opens its links in the browser.
//
// Window thread only. UM_PAGE_READY, posted by the network worker, carries
// a page copy (std::string, platform/message_payload.h) that the view shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/WindowMessages.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace lexora {

// lParam of UM_PAGE_READY: 0 for a new page, shown from its top;
// PAGE_GROWN for the page on show with more in it (further example
// sentences), shown where the reader left it.
inline constexpr platform::LParam PAGE_GROWN = 1;

// Link command codes (wParam of UM_LINK_COMMAND).
enum LinkCommand : int {
  SearchPhrase = 0,
  MoreSentences = 1,
  SearchWord = 2,
  Pronounce = 3,
  BkWord = 4,
};

// The commands of the shared text menu.
enum TextMenuCommand : int {
  TEXTMENU_COPY = 1,
  TEXTMENU_PASTE = 2,
  TEXTMENU_SELECTALL = 3,
  TEXTMENU_SMS = 4,
  TEXTMENU_DELETE = 5,
  TEXTMENU_CLEAR = 6,
  TEXTMENU_UNDO = 7,
};

// Which items of the shared text menu are enabled for one hold.
struct TextMenuState {
  bool copy = false;
  bool paste = false;
  bool selectAll = false;
  bool sms = false;
  bool remove = false;
  bool clear = false;
  bool undo = false;
};

class HtmlView {
public:
  // Longest link target and picture name taken from a UTF-8 page (units).
  static constexpr std::size_t kMaxLinkUnits = 127;
  static constexpr std::size_t kMaxPictureNameUnits = 255;
  // Largest page file read.
  static constexpr std::size_t kMaxPageFileBytes = 4u << 20;

  // Opens the shared text menu at a screen point with the given state and
  // returns the chosen command (0 for none). The toolkit's menu installs
  // itself here; without one a hold opens no menu.
  using TextMenuOpener = std::function<int(platform::Hwnd owner, platform::Point screen, const TextMenuState&)>;
  static void setTextMenuOpener(TextMenuOpener opener);

  HtmlView() = default;
  virtual ~HtmlView();
  HtmlView(const HtmlView&) = delete;
  HtmlView& operator=(const HtmlView&) = delete;

  // Creates container and viewer. Returns the container, or kNoWindow when
  // the viewer cannot be made (every show operation then does nothing).
  platform::Hwnd create(platform::Hwnd owner, const platform::Rect& rect, int controlId);
  // Moves the container; with moveViewer, also the viewer to the
  // container's client area shrunk by 2 pixels on every side.
  void layout(const platform::Rect& rect, bool moveViewer);

  void setPictureFolder(std::u16string_view folder);
  // Loads picture folder + name and keeps it under `name`; a file that does
  // not load is skipped.
  void registerPicture(std::u16string_view name);
  // Loads picture folder + file, drawn for `dpi`, and keeps it under `name`
  // (a set of pictures for the screen's resolution under the names the
  // pages use); the viewer shows it scaled by its own resolution over `dpi`.
  void registerPicture(std::u16string_view name, std::u16string_view file, int dpi);

  void showUtf8Page(const char* page);
  void showUtf16Page(const char16_t* page);
  // Shows a page file: UTF-16LE after FF FE, UTF-8 otherwise; a missing
  // file, one shorter than 2 bytes or big-endian (FE FF) shows nothing.
  void loadPageFile(std::u16string_view path);

  // The link handler: commands for program pages, the browser otherwise.
  virtual void onLinkClicked(const void* target);

  static bool isNotFoundPage(const char* page);

  // ---- State (for the owner and tests) ----
  platform::Hwnd container() const { return container_; }
  platform::Hwnd viewer() const { return viewer_; }
  platform::Hwnd surface() const { return surface_; }
  platform::Hwnd owner() const { return owner_; }
  bool pageIsUtf8() const { return pageIsUtf8_; }
  bool pageFromProgram() const { return pageFromProgram_; }
  const std::u16string& feedbackLink() const { return feedbackLink_; }
  int layoutWidth() const { return layoutWidth_; }
  int layoutHeight() const { return layoutHeight_; }
  std::size_t pictureCount() const { return pictures_.size(); }
  // The registered picture a request for `name` finds (null for none).
  const platform::gdi::Bitmap* findPicture(std::u16string_view name) const;
  // The hold menu's state now, from the viewer's selection.
  TextMenuState holdMenuState() const;
  // Carries out a text-menu command as the hold menu does.
  void runTextMenuCommand(int command);

protected:
  // Hands a target to the browser and a text to the message editor
  // (overridable so a page can route them through its own shell).
  virtual void openInBrowser(const std::u16string& address);
  virtual void sendAsTextMessage(const std::u16string& text);

private:
  struct Picture {
    std::u16string name;
    std::unique_ptr<platform::gdi::Bitmap> bitmap;
    int dpi = 96;  // the resolution it was drawn for
  };
  const Picture* findEntry(std::u16string_view name) const;
  const Picture* findExact(std::u16string_view name) const;
  // Names looked up without a string made for each question.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
  };

  static platform::LResult containerProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  static platform::LResult surfaceProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);
  platform::LResult onNotify(platform::LParam lParam);
  platform::LResult answerPicture(const void* target, bool wide, std::uint32_t cookie);
  void paintContainer();
  void showCopy();
  void readLayoutSize();
  void takeFeedbackLink(std::u16string_view page);
  void openHoldMenu(platform::Point client);
  std::optional<std::u16string> selectedText() const;

  std::vector<Picture> pictures_;
  std::unordered_map<std::u16string, std::size_t, NameHash, std::equal_to<>> pictureIndex_;  // first of each name
  platform::Hwnd container_ = platform::kNoWindow;
  platform::Hwnd viewer_ = platform::kNoWindow;
  platform::Hwnd surface_ = platform::kNoWindow;
  platform::Hwnd owner_ = platform::kNoWindow;
  platform::WndProc prevContainerProc_ = nullptr;
  platform::WndProc prevSurfaceProc_ = nullptr;
  std::u16string pictureFolder_;
  bool pageIsUtf8_ = false;
  bool pageFromProgram_ = true;
  bool feedbackLinkTaken_ = false;
  std::u16string feedbackLink_;
  int layoutWidth_ = 0;
  int layoutHeight_ = 0;
  // The page being shown, in its form, between the copy and the viewer.
  std::string pageUtf8_;
  std::u16string pageUtf16_;
};

}  // namespace lexora
