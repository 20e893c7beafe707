// The HTML view host: creation and layout, pages (program pages and page
// files), pictures from memory, the not-found test and the container's
// messages. Link commands and the hold menu are in HtmlViewLinks.cpp.
#include "ui/HtmlView.h"

#include <cstring>

#include "platform/fs.h"
#include "platform/htmlview.h"
#include "platform/image.h"
#include "platform/message_payload.h"
#include "platform/text.h"
#include "render/PageRenderer.h"
#include "render/PhoneticGlyphs.h"

namespace lexora {

using namespace platform;
namespace hv = platform::htmlview;

namespace {

constexpr gdi::Color kFrameColor = gdi::rgb(170, 190, 209);
constexpr char kBodyTag[] = "<body>";
constexpr char kWhiteBodyTag[] = "<body bgcolor=\"#ffffff\">";
constexpr char16_t kNotFoundText[] = u"无法找到您查找的单词或短语";
constexpr std::size_t kNotFoundUnits = 13;
constexpr std::size_t kNotFoundBytes = 39;

template <class String>
void whitenBody(String& page, const String& tag, const String& white) {
  auto at = page.find(tag);
  if (at != String::npos) page.replace(at, tag.size(), white);
}

}  // namespace

HtmlView::~HtmlView() {
  if (isWindow(surface_) && prevSurfaceProc_) {
    setWindowProc(surface_, prevSurfaceProc_);
    setUserData(surface_, 0);
  }
  if (isWindow(container_)) {
    if (prevContainerProc_) setWindowProc(container_, prevContainerProc_);
    setUserData(container_, 0);
    destroyWindow(container_);
  }
}

// Container ("STATIC") at the rectangle, viewer inside it 4 pixels smaller,
// both subclassed; the viewer's own context menu is switched off because
// the view opens the shared text menu itself.
Hwnd HtmlView::create(Hwnd owner, const Rect& rect, int controlId) {
  if (!hv::initHtmlControl()) return kNoWindow;
  owner_ = owner;
  CreateArgs c;
  c.className = "STATIC";
  c.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  c.rect = rect;
  c.parent = owner;
  c.id = controlId;
  container_ = createWindow(c);
  if (container_ == kNoWindow) return kNoWindow;
  CreateArgs v;
  v.className = hv::kClassName;
  v.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  v.rect = {0, 0, rect.width() - 4, rect.height() - 4};
  v.parent = container_;
  v.id = controlId;
  viewer_ = createWindow(v);
  std::vector<Hwnd> children = viewer_ != kNoWindow ? getChildren(viewer_) : std::vector<Hwnd>{};
  if (children.empty()) {
    destroyWindow(container_);
    container_ = viewer_ = kNoWindow;
    return kNoWindow;
  }
  surface_ = children.back();
  setUserData(container_, reinterpret_cast<std::intptr_t>(this));
  setUserData(surface_, reinterpret_cast<std::intptr_t>(this));
  prevContainerProc_ = setWindowProc(container_, containerProc);
  prevSurfaceProc_ = setWindowProc(surface_, surfaceProc);
  sendMessage(viewer_, hv::DTM_ENABLECONTEXTMENU, 0, 0);
  return container_;
}

void HtmlView::layout(const Rect& rect, bool moveViewer) {
  if (container_ == kNoWindow) return;
  moveWindow(container_, rect);
  if (!moveViewer || viewer_ == kNoWindow) return;
  Rect c = getClientRect(container_);
  moveWindow(viewer_, {c.left + 2, c.top + 2, c.right - 2, c.bottom - 2});
}

void HtmlView::setPictureFolder(std::u16string_view folder) { pictureFolder_ = folder; }

void HtmlView::registerPicture(std::u16string_view name) { registerPicture(name, name, 96); }

void HtmlView::registerPicture(std::u16string_view name, std::u16string_view file, int dpi) {
  std::unique_ptr<gdi::Bitmap> bitmap = image::loadFile(pictureFolder_ + std::u16string(file));
  if (!bitmap) return;
  pictureIndex_.emplace(std::u16string(name), pictures_.size());  // an earlier one of the name stays first
  pictures_.push_back({std::u16string(name), std::move(bitmap), dpi});
}

// ---- Pages --------------------------------------------------------------------

// A program page: a copy with the phonetic pictures and a white body goes
// to the cleared viewer, then the layout size is read back.
void HtmlView::showUtf8Page(const char* page) {
  if (viewer_ == kNoWindow || !page) return;
  pageUtf8_ = page;
  replacePhoneticSpan(pageUtf8_);
  whitenBody(pageUtf8_, std::string(kBodyTag), std::string(kWhiteBodyTag));
  pageIsUtf8_ = true;
  pageFromProgram_ = true;
  setWindowText(viewer_, u"");
  sendMessage(viewer_, hv::DTM_ADDTEXT, 0, reinterpret_cast<LParam>(pageUtf8_.c_str()));
  sendMessage(viewer_, hv::DTM_ENDOFSOURCE, 0, 0);
  pageUtf8_.clear();
  readLayoutSize();
}

void HtmlView::showUtf16Page(const char16_t* page) {
  if (viewer_ == kNoWindow || !page) return;
  pageUtf16_ = page;
  replacePhoneticSpan(pageUtf16_);
  whitenBody(pageUtf16_, std::u16string(u"<body>"), std::u16string(u"<body bgcolor=\"#ffffff\">"));
  pageIsUtf8_ = false;
  pageFromProgram_ = true;
  setWindowText(viewer_, u"");
  sendMessage(viewer_, hv::DTM_ADDTEXTW, 0, reinterpret_cast<LParam>(pageUtf16_.c_str()));
  sendMessage(viewer_, hv::DTM_ENDOFSOURCE, 0, 0);
  pageUtf16_.clear();
  readLayoutSize();
}

void HtmlView::readLayoutSize() {
  layoutWidth_ = static_cast<int>(sendMessage(viewer_, hv::DTM_LAYOUTWIDTH, 0, 0));
  layoutHeight_ = static_cast<int>(sendMessage(viewer_, hv::DTM_LAYOUTHEIGHT, 0, 0));
}

// Reads the whole file: FF FE starts UTF-16LE (an odd last byte is
// dropped), FE FF (big-endian) and files under 2 bytes show nothing,
// anything else is UTF-8 as it stands.
void HtmlView::loadPageFile(std::u16string_view path) {
  if (viewer_ == kNoWindow) return;
  std::optional<std::string> bytes = fs::readFile(fs::nativePath(path), kMaxPageFileBytes);
  if (!bytes || bytes->size() < 2) return;
  auto b0 = static_cast<unsigned char>((*bytes)[0]), b1 = static_cast<unsigned char>((*bytes)[1]);
  if (b0 == 0xFE && b1 == 0xFF) return;
  if (b0 == 0xFF && b1 == 0xFE) {
    std::u16string page((bytes->size() - 2) / 2, u'\0');
    for (std::size_t i = 0; i < page.size(); ++i) {
      page[i] = static_cast<char16_t>(static_cast<unsigned char>((*bytes)[2 + 2 * i]) |
                                      (static_cast<unsigned char>((*bytes)[3 + 2 * i]) << 8));
    }
    takeFeedbackLink(page);
    showUtf16Page(page.c_str());
  } else {
    showUtf8Page(bytes->c_str());
  }
  pageFromProgram_ = false;
}

// Once per view, from the first UTF-16 file: the target of the link whose
// text is "反馈意见" (the last href=" before it, up to the last quote
// before it), with "&amp;" turned into "&".
void HtmlView::takeFeedbackLink(std::u16string_view page) {
  if (feedbackLinkTaken_) return;
  feedbackLinkTaken_ = true;
  std::size_t label = page.find(u"反馈意见");
  if (label == std::u16string_view::npos || label == 0) return;
  std::size_t href = page.rfind(u"href=\"", label - 1);
  if (href == std::u16string_view::npos) return;
  std::size_t start = href + 6;
  std::size_t quote = page.rfind(u'"', label - 1);
  if (quote == std::u16string_view::npos || quote < start) return;
  std::u16string link(page.substr(start, quote - start));
  for (std::size_t at = link.find(u"&amp;"); at != std::u16string::npos; at = link.find(u"&amp;", at + 1)) {
    link.replace(at, 5, u"&");
  }
  feedbackLink_ = std::move(link);
}

// The 39 bytes after the first "<body>" must read as the 13 characters of
// the not-found message.
bool HtmlView::isNotFoundPage(const char* page) {
  if (!page) return false;
  const char* body = std::strstr(page, kBodyTag);
  if (!body) return false;
  const char* start = body + std::strlen(kBodyTag);
  std::string_view next(start, strnlen(start, kNotFoundBytes));
  std::u16string head = text::toUtf16(next).substr(0, kNotFoundUnits);
  return head == kNotFoundText;
}

// ---- Pictures -------------------------------------------------------------------

const gdi::Bitmap* HtmlView::findPicture(std::u16string_view name) const {
  const Picture* p = findEntry(name);
  return p ? p->bitmap.get() : nullptr;
}

const HtmlView::Picture* HtmlView::findExact(std::u16string_view name) const {
  auto it = pictureIndex_.find(name);
  return it == pictureIndex_.end() ? nullptr : &pictures_[it->second];
}

const HtmlView::Picture* HtmlView::findEntry(std::u16string_view name) const {
  if (const Picture* p = findExact(name)) return p;
  // The pages write "fonts\601.png" for the picture registered as
  // "fonts/601.png"; both name the same file.
  constexpr std::u16string_view kBackslashed = u"fonts\\";
  if (name.substr(0, kBackslashed.size()) != kBackslashed) return nullptr;
  return findExact(u"fonts/" + std::u16string(name.substr(kBackslashed.size())));
}

// A picture request: the registered picture of that name (at most 255
// units) answers with the request's cookie; the view keeps the bitmap.
LResult HtmlView::answerPicture(const void* target, bool wide, std::uint32_t cookie) {
  if (!target) return 0;
  std::u16string name = wide ? std::u16string(static_cast<const char16_t*>(target))
                             : text::toUtf16(static_cast<const char*>(target));
  if (name.size() > kMaxPictureNameUnits) name.resize(kMaxPictureNameUnits);
  const Picture* picture = findEntry(name);
  if (!picture) return 0;
  const gdi::Bitmap* bitmap = picture->bitmap.get();
  hv::InlineImage answer{cookie, bitmap->height(), bitmap->width(), bitmap, false, picture->dpi};
  sendMessage(viewer_, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&answer));
  return 1;
}

// ---- The container ----------------------------------------------------------------

void HtmlView::paintContainer() {
  PaintScope paint(container_);
  Rect r = getClientRect(container_);
  paint.dc().fillRect(r, gdi::kWhite);
  paint.dc().frameRect(r, kFrameColor, 2);
}

// The viewer's notifications: link taps, picture requests, focus.
LResult HtmlView::onNotify(LParam lParam) {
  const auto* nm = reinterpret_cast<const hv::NmHtml*>(lParam);
  if (!nm || nm->hdr.hwndFrom != viewer_) return 0;
  switch (nm->hdr.code) {
    case hv::NM_HOTSPOT:
      onLinkClicked(nm->target);
      return 1;
    case hv::NM_INLINE_IMAGE:
      return answerPicture(nm->target, nm->wide, nm->cookie);
    case hv::NM_SETFOCUS:
      postMessage(owner_, UM_VIEW_FOCUSED, 0, 0);
      return 0;
    default:
      return 0;
  }
}

// The container: a rendered page from the network worker (shown, from the
// top or, when it is the page on show grown, where the reader was; the
// owner told whether it was the not-found page), the viewer's
// notifications and the frame; the rest goes to "STATIC".
LResult HtmlView::containerProc(Hwnd h, std::uint32_t msg, WParam wParam, LParam lParam) {
  auto* self = reinterpret_cast<HtmlView*>(getUserData(h));
  if (!self) return defWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case UM_PAGE_READY: {
      const std::optional<std::string> page = takePayload<std::string>(wParam);
      if (!page) return 0;  // no page: nothing shown, nothing to tell
      const int place = hv::scrollPosition(self->viewer_);
      self->showUtf8Page(page->c_str());
      if (lParam == PAGE_GROWN) hv::scrollTo(self->viewer_, place);
      bool notFound = isNotFoundPage(page->c_str());
      sendMessage(self->owner_, notFound ? UM_PAGE_NOT_FOUND : UM_PAGE_SHOWN, 0, 0);
      return 0;
    }
    case WM_NOTIFY:
      return self->onNotify(lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      self->paintContainer();
      return 0;
    default:
      return callWindowProc(self->prevContainerProc_, h, msg, wParam, lParam);
  }
}

}  // namespace lexora
