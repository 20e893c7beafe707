// The HTML view host's link commands, browser and message hand-over, and
// the hold menu on the viewer's surface.
#include <array>
#include <string_view>

#include "files/UsageStats.h"
#include "net/Browser.h"
#include "net/DeviceImei.h"
#include "platform/htmlview.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "ui/HtmlView.h"
#include "ui/UiMessages.h"

namespace lexora {

using namespace platform;
namespace hv = platform::htmlview;

namespace {

HtmlView::TextMenuOpener& textMenuOpener() {
  static HtmlView::TextMenuOpener opener;
  return opener;
}

// Link targets that are whole commands, in the order they are tried.
struct ExactCommand {
  std::u16string_view target;
  LinkCommand code;
};
constexpr std::array<ExactCommand, 3> kExactCommands{{
    {u"app:cx:LX_search", SearchPhrase},
    {u"app:lj:more_sentence", MoreSentences},
    {u"app:fy:LX_speech", Pronounce},
}};

// Targets that carry their argument behind a prefix found anywhere.
struct PrefixCommand {
  std::u16string_view prefix;
  LinkCommand code;
};
constexpr std::array<PrefixCommand, 2> kPrefixCommands{{
    {u"app:link:", SearchWord},
    {u"app:bk:", BkWord},
}};

}  // namespace

void HtmlView::setTextMenuOpener(TextMenuOpener opener) { textMenuOpener() = std::move(opener); }

// Program pages: the first matching command goes to the owner (sent, the
// argument valid during the call). A page read from a file: the browser,
// with the handset's name and IMEI added to the feedback link.
void HtmlView::onLinkClicked(const void* target) {
  if (!target) return;
  std::u16string t;
  if (pageIsUtf8_) {
    t = text::toUtf16(static_cast<const char*>(target));
    if (t.size() > kMaxLinkUnits) t.resize(kMaxLinkUnits);
  } else {
    t = static_cast<const char16_t*>(target);
  }
  if (!pageIsUtf8_ && !pageFromProgram_) {
    if (!feedbackLink_.empty() && t == feedbackLink_) {
      t += u"&mtype=" + programStats().snapshot().deviceName + u"&imei=" + deviceImei();
    }
    openInBrowser(t);
    return;
  }
  for (const ExactCommand& c : kExactCommands) {
    if (t == c.target) {
      sendMessage(owner_, UM_LINK_COMMAND, static_cast<WParam>(c.code), 0);
      return;
    }
  }
  for (const PrefixCommand& c : kPrefixCommands) {
    std::size_t at = t.find(c.prefix);
    if (at == std::u16string::npos) continue;
    std::u16string arg = t.substr(at + c.prefix.size());
    sendMessage(owner_, UM_LINK_COMMAND, static_cast<WParam>(c.code), reinterpret_cast<LParam>(arg.c_str()));
    return;
  }
}

// The program's hand-over: the address as the browser's one argument (web
// addresses only), the text as a new message's body; no shell is involved.
// The owner hears of a hand-over that happened, to say so on the screen.
void HtmlView::openInBrowser(const std::u16string& address) {
  if (lexora::openInBrowser(address)) postMessage(owner_, UM_HANDED_OVER, HANDED_TO_BROWSER, 0);
}

void HtmlView::sendAsTextMessage(const std::u16string& text) {
  if (lexora::sendAsTextMessage(text)) postMessage(owner_, UM_HANDED_OVER, HANDED_TO_MESSAGES, 0);
}

// ---- Selection and the hold menu ----------------------------------------------

// The viewer's selection, read whole from its stream; nothing when there is
// no stream or it holds 2 bytes or less.
std::optional<std::u16string> HtmlView::selectedText() const {
  if (viewer_ == kNoWindow) return std::nullopt;
  std::uint32_t kind = 0;
  std::unique_ptr<hv::SelectionStream> stream;
  sendMessage(viewer_, hv::DTM_SELECTION, reinterpret_cast<WParam>(&kind), reinterpret_cast<LParam>(&stream));
  if (!stream || stream->size() <= 2) return std::nullopt;
  std::u16string text(stream->size() / sizeof(char16_t), u'\0');
  std::size_t got = stream->read(text.data(), text.size() * sizeof(char16_t));
  text.resize(got / sizeof(char16_t));
  return text;
}

// Copy and send by SMS need a selection; select all is always there; the
// editing items never apply to a page.
TextMenuState HtmlView::holdMenuState() const {
  TextMenuState s;
  bool selection = selectedText().has_value();
  s.copy = s.sms = selection;
  s.selectAll = true;
  return s;
}

void HtmlView::runTextMenuCommand(int command) {
  switch (command) {
    case TEXTMENU_COPY:
      if (auto text = selectedText()) shell::copyText(*text);
      break;
    case TEXTMENU_SELECTALL:
      sendMessage(viewer_, hv::DTM_SELECTALL, 0, 0);
      break;
    case TEXTMENU_SMS:
      if (auto text = selectedText()) sendAsTextMessage(*text);
      break;
    default:
      break;
  }
}

void HtmlView::openHoldMenu(Point client) {
  const TextMenuOpener& opener = textMenuOpener();
  if (!opener) return;
  int command = opener(owner_, clientToScreen(surface_, client), holdMenuState());
  runTextMenuCommand(command);
}

// The surface: a pen-down takes the focus and waits to see whether the pen
// is held; a hold opens the text menu, a tap goes on to the viewer. The
// viewer's own context menu never opens.
LResult HtmlView::surfaceProc(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<HtmlView*>(getUserData(h));
  if (!self) return defWindowProc(h, msg, wParam, lParam);
  if (msg == hv::WM_CONTEXTMENU) return 0;
  // Tab and Shift+Tab leave the page for the owner's next control.
  if (msg == WM_KEYDOWN && wParam == VK_TAB) {
    postMessage(self->owner_, UM_MOVE_FOCUS, tabDirection(isKeyDown(VK_SHIFT)), 0);
    return 0;
  }
  if (msg == WM_CHAR && wParam == u'\t') return 0;
  if (msg == WM_LBUTTONDOWN) {
    setFocus(h);
    if (waitForHold(h)) {
      self->openHoldMenu(pointFromLParam(lParam));
      return 0;
    }
  }
  return callWindowProc(self->prevSurfaceProc_, h, msg, wParam, lParam);
}

}  // namespace lexora
