// The viewer's page: text, document, fonts, pictures, layout, link hit-test
// and the page's readable text. Drawing is in htmlview_draw.cpp.
#include "platform/htmlview_page.h"

#include <algorithm>

#include "platform/text.h"

namespace platform::htmlview {
namespace {

// Most fonts one page may make; further requests reuse the default one, so a
// page with endless distinct sizes cannot grow the table without bound.
constexpr std::size_t kMaxFonts = 256;

// Appends one character of readable text, collapsing white space: a blank
// after a blank or a line start is dropped.
void appendCollapsed(std::string& out, char c) {
  bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
  if (!space) {
    out.push_back(c);
    return;
  }
  if (out.empty() || out.back() == ' ' || out.back() == '\n') return;
  out.push_back(' ');
}

// Ends the current line (once: empty lines are not repeated), dropping a
// blank at its end.
void endLine(std::string& out) {
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
}

bool isBlock(litehtml::style_display d) {
  switch (d) {
    case litehtml::display_block:
    case litehtml::display_list_item:
    case litehtml::display_table:
    case litehtml::display_table_row:
    case litehtml::display_table_caption:
      return true;
    default:
      return false;
  }
}

// Walks the element tree in document order and writes its visible text.
void collectText(const litehtml::element::ptr& e, std::string& out) {
  if (!e || e->is_comment()) return;
  litehtml::style_display d = e->get_display();
  if (d == litehtml::display_none) return;
  if (e->is_break()) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out.push_back('\n');
    return;
  }
  std::size_t n = e->get_children_count();
  if (n == 0) {
    litehtml::tstring t;
    e->get_text(t);
    // A no-break space (C2 A0) reads as a plain blank.
    for (std::size_t i = 0; i < t.size(); ++i) {
      bool noBreak = t[i] == '\xC2' && i + 1 < t.size() && t[i + 1] == '\xA0';
      appendCollapsed(out, noBreak ? ' ' : t[i]);
      if (noBreak) ++i;
    }
    return;
  }
  bool block = isBlock(d);
  if (block) endLine(out);
  for (std::size_t i = 0; i < n; ++i) collectText(e->get_child(static_cast<int>(i)), out);
  if (block) endLine(out);
}


// The HTML engine builds a table's grid from the rowspan and colspan values
// as written: a large negative one makes it index outside the grid, and a
// colspan of many thousands makes a grid that wide, which nested tables
// multiply into minutes of layout (found by fuzzing). A minus sign at the
// start of a span becomes a zero, so the span reads as its digits, and a
// colspan above 1000 (the most HTML allows) reads as 1000; the text keeps
// its length.
constexpr unsigned long kMaxColspan = 1000;

void boundSpans(std::string& html) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t at = 0; at + 7 < html.size(); ++at) {
    if (html[at + 4] != 'p' && html[at + 4] != 'P') continue;  // "rowsPan", "colsPan"
    std::string name = html.substr(at, 7);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (name != "rowspan" && name != "colspan") continue;
    std::size_t i = at + 7;
    while (i < html.size() && blank(html[i])) ++i;
    if (i >= html.size() || html[i] != '=') continue;
    ++i;
    while (i < html.size() && (blank(html[i]) || html[i] == '"' || html[i] == '\'')) ++i;
    if (i < html.size() && html[i] == '-') html[i] = '0';
    if (name != "colspan") continue;
    std::size_t end = i;
    unsigned long value = 0;
    for (; end < html.size() && digit(html[end]); ++end)
      value = std::min(value * 10 + static_cast<unsigned long>(html[end] - '0'), kMaxColspan + 1);
    if (value <= kMaxColspan) continue;
    // The digits become 1000 with leading zeros: more than 1000 takes four
    // digits at least.
    const std::string bound = std::to_string(kMaxColspan);
    html.replace(i, end - i, std::string(end - i - bound.size(), '0') + bound);
  }
}

}  // namespace

Page::Page(PictureAsk ask) : ask_(std::move(ask)) {}

// The documents go first: their elements refer to fonts and pictures.
Page::~Page() {
  kept_.doc.reset();
  doc_.reset();
}

// Sets the document aside with its fonts (its elements refer to them) and
// the names of its pictures; the pictures themselves are dropped: a
// borrowed bitmap need not outlive its page, so a page taken up again asks
// for every picture afresh.
void Page::clear() {
  if (doc_) {
    kept_.doc = std::move(doc_);
    kept_.text = std::move(text_);
    kept_.fonts = std::move(fonts_);
    kept_.pictureSources.clear();
    for (const Picture& p : pictures_) kept_.pictureSources.push_back(p.src);
    kept_.joined = std::move(joined_);
    kept_.dpi = dpi_;
    kept_.viewWidth = madeWidth_;
    kept_.viewHeight = madeViewHeight_;
  }
  doc_.reset();
  text_.clear();
  fonts_.clear();
  forgetPictures();
  selectAll_ = false;
  layoutWidth_ = 0;
}

// A new generation of pictures: answers to earlier requests are ignored.
void Page::forgetPictures() {
  pictures_.clear();
  pictureIndex_.clear();
  joined_.clear();
  joinedBytes_ = 0;
  ++generation_;
}

// The kept document serves when the new text is the very same and nothing
// it was made with (resolution, view size) changed: litehtml makes the
// same elements from the same text, so only its pictures are asked for
// again (in the order the parse asked for them) and it is laid out anew.
bool Page::takeUpKept(int width, int viewHeight, int dpi) {
  if (!kept_.doc || kept_.text != text_ || kept_.dpi != dpi || kept_.viewWidth != width ||
      kept_.viewHeight != viewHeight) {
    kept_.doc.reset();
    kept_ = {};
    return false;
  }
  Kept kept = std::move(kept_);
  kept_ = {};
  // Asked before the document is back, as during a parse: answers that
  // come at once need no layout of their own. The document names its
  // joined pictures, so they must be made again; when they cannot be, the
  // text is parsed anew.
  for (const Joined& j : kept.joined) {
    if (!addJoined(j)) {
      forgetPictures();
      return false;
    }
  }
  joined_ = std::move(kept.joined);
  for (const std::string& src : kept.pictureSources) load_image(src.c_str(), nullptr, false);
  fonts_ = std::move(kept.fonts);
  doc_ = std::move(kept.doc);
  return true;
}

void Page::addText(std::string_view utf8) {
  std::size_t room = kMaxPageBytes - std::min(kMaxPageBytes, text_.size());
  text_.append(utf8.substr(0, std::min(room, utf8.size())));
}

// Parses the text into a document (litehtml asks for pictures and fonts
// while it parses), then lays it out.
void Page::finish(int width, int viewHeight, int dpi) {
  doc_.reset();
  madeWidth_ = width;
  madeViewHeight_ = viewHeight;
  if (!text_.empty() && takeUpKept(width, viewHeight, dpi)) {
    dpi_ = dpi;
    layout(width, viewHeight);
    return;
  }
  dpi_ = dpi;
  viewWidth_ = width;
  viewHeight_ = viewHeight;
  if (text_.empty()) {
    layout(width, viewHeight);
    return;
  }
  ++parses_;
  boundSpans(text_);
  if (tooDeep(pageShape(text_, kMaxNesting))) {
    std::string flat = sourceTextPage(text_);
    doc_ = litehtml::document::createFromUTF8(flat.c_str(), this, &masterContextFor(flat));
  } else if (std::optional<PageStyle> split = splitStyle(text_)) {
    PageRules& rules = parsedStyle(split->css);
    std::string html = joinPictureRuns(split->html, rules.sensesSiblings);
    doc_ = litehtml::document::createFromUTF8(html.c_str(), this, &masterContextFor(html), &rules.css);
  } else {
    std::string html = joinPictureRuns(text_, false);
    doc_ = litehtml::document::createFromUTF8(html.c_str(), this, &masterContextFor(html));
  }
  layout(width, viewHeight);
}

void Page::layout(int width, int viewHeight) {
  viewWidth_ = width;
  viewHeight_ = viewHeight;
  layoutWidth_ = std::max(1, width);
  if (!doc_) return;
  doc_->render(layoutWidth_);
  ++layouts_;
}

int Page::width() const { return doc_ ? doc_->width() : 0; }
int Page::height() const { return doc_ ? doc_->height() : 0; }

// ---- Fonts ------------------------------------------------------------------

// Every family maps to the platform's fonts (Latin and CJK with fallback);
// bold from weight 600 up. Italic has no typeface of its own and draws
// upright.
litehtml::uint_ptr Page::create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style,
                                     unsigned int decoration, litehtml::font_metrics* fm) {
  if (fonts_.size() >= kMaxFonts) {
    if (fm) {
      const FontRec& f = fonts_.front();
      fm->ascent = f.metrics.ascent;
      fm->descent = f.metrics.descent;
      fm->height = f.metrics.height;
      fm->x_height = f.metrics.ascent / 2;
    }
    return 1;
  }
  FontRec rec;
  rec.font = gdi::Font(std::clamp(size, 1, 512), weight >= 600 ? gdi::Weight::Bold : gdi::Weight::Normal);
  rec.metrics = rec.font.metrics();
  rec.decoration = decoration;
  if (fm) {
    fm->ascent = rec.metrics.ascent;
    fm->descent = rec.metrics.descent;
    fm->height = rec.metrics.height;
    fm->x_height = rec.metrics.ascent / 2;
    fm->draw_spaces = decoration != 0;
  }
  fonts_.push_back(rec);
  return fonts_.size();
}

const Page::FontRec& Page::font(litehtml::uint_ptr handle) const {
  static const FontRec fallback{gdi::Font(12, gdi::Weight::Normal), gdi::Font(12, gdi::Weight::Normal).metrics(), 0};
  if (handle == 0 || handle > fonts_.size()) return fonts_.empty() ? fallback : fonts_.front();
  return fonts_[handle - 1];
}

int Page::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  const gdi::Font& f = font(hFont).font;
  int w = 0;
  const char* p = text;
  const char* end = text + std::char_traits<char>::length(text);
  while (p < end) w += f.advance(text::decodeUtf8(p, end));
  return w;
}

int Page::pt_to_px(int pt) const { return pt * dpi_ / 72; }

// 9 points, as the handset's system font.
int Page::get_default_font_size() const { return std::max(1, 9 * dpi_ / 72); }

void Page::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  for (char& c : text) {
    if (tt == litehtml::text_transform_uppercase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (tt == litehtml::text_transform_lowercase && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

// The viewer reads no file and opens no connection: linked stylesheets stay
// empty.
void Page::import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) { text.clear(); }

void Page::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, viewWidth_, viewHeight_);
}

void Page::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = media.device_width = viewWidth_;
  media.height = media.device_height = viewHeight_;
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  media.resolution = dpi_;
}

void Page::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "zh";
  culture = "CN";
}

// ---- Pictures -----------------------------------------------------------------

// Asks the host once per distinct src; the cookie is the page generation in
// the high half and the picture's number in the low half, so an answer meant
// for an earlier page is recognised and ignored.
void Page::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) {
  if (!src || !*src) return;
  std::string key(src);
  if (pictureIndex_.count(key) || pictures_.size() >= kMaxPictures) return;
  pictureIndex_[key] = pictures_.size();
  pictures_.push_back(Picture{key, nullptr, nullptr, 0, 0});
  std::uint32_t cookie = (generation_ << 16) | static_cast<std::uint32_t>(pictures_.size());
  if (ask_) ask_(key, cookie);
}

bool Page::answerPicture(const InlineImage& answer, bool& sizeChanged) {
  sizeChanged = false;
  std::uint32_t index = answer.cookie & 0xFFFF;
  if ((answer.cookie >> 16) != (generation_ & 0xFFFF) || index == 0 || index > pictures_.size()) {
    if (answer.owned) delete answer.bitmap;
    return false;
  }
  Picture& p = pictures_[index - 1];
  int w = answer.width > 0 ? answer.width : (answer.bitmap ? answer.bitmap->width() : 0);
  int h = answer.height > 0 ? answer.height : (answer.bitmap ? answer.bitmap->height() : 0);
  // Picture sizes are in pixels of the resolution they were drawn for (96
  // dpi unless the answer says otherwise), as on the handset's viewer: a
  // high-resolution screen shows a 96-dpi picture larger, in step with the
  // text, and one drawn for its own resolution as it is.
  const long long drawnFor = answer.dpi > 0 ? answer.dpi : 96;
  w = static_cast<int>(static_cast<long long>(w) * dpi_ / drawnFor);
  h = static_cast<int>(static_cast<long long>(h) * dpi_ / drawnFor);
  sizeChanged = w != p.width || h != p.height;
  p.owned.reset(answer.owned ? const_cast<gdi::Bitmap*>(answer.bitmap) : nullptr);
  p.bitmap = answer.bitmap;
  p.width = std::clamp(w, 0, gdi::kMaxSurfaceSide);
  p.height = std::clamp(h, 0, gdi::kMaxSurfaceSide);
  return true;
}

const Page::Picture* Page::picture(const std::string& src) const {
  auto it = pictureIndex_.find(src);
  if (it == pictureIndex_.end()) return nullptr;
  const Picture& p = pictures_[it->second];
  return p.bitmap ? &p : nullptr;
}

void Page::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) {
  sz.width = sz.height = 0;
  const Picture* p = src ? picture(src) : nullptr;
  if (!p) return;
  sz.width = p->width;
  sz.height = p->height;
}

// ---- Hit-test and text ----------------------------------------------------------

std::optional<std::string> Page::linkAt(int x, int y, int clientX, int clientY) const {
  if (!doc_ || !doc_->root()) return std::nullopt;
  litehtml::element::ptr e = doc_->root()->get_element_by_point(x, y, clientX, clientY);
  for (; e; e = e->parent()) {
    const char* tag = e->get_tagName();
    const char* href = e->get_attr("href");
    if (tag && litehtml::t_strcasecmp(tag, "a") == 0 && href) return std::string(href);
  }
  return std::nullopt;
}

std::u16string Page::plainText() const {
  std::string out;
  if (doc_) collectText(doc_->root(), out);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  std::string crlf;
  crlf.reserve(out.size() + out.size() / 16);
  for (char c : out) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return text::toUtf16(crlf);
}

}  // namespace platform::htmlview
