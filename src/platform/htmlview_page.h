// One page of the HTML viewer: its text, the litehtml document made from it,
// the fonts and pictures that document uses, and the drawing of it onto a
// device context. The viewer window (htmlview.cpp) owns one Page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <litehtml/litehtml.h>

#include "platform/gdi.h"
#include "platform/htmlview.h"

namespace platform::htmlview {

// The master stylesheet (htmlview_css.cpp).
const char* masterStylesheet();
// The context holding the master stylesheet as the page `html` needs it
// (htmlview_master.cpp): only the rules whose subject element can occur in
// it. Window thread only.
litehtml::context& masterContextFor(std::string_view html);
// The element names the page can hold (those its tags name and those the
// parser adds), and the master stylesheet kept for a set of names.
std::set<std::string> elementNamesIn(std::string_view html);
std::string masterStylesheetFor(const std::set<std::string>& names);

// An ASCII letter in lower case; any other byte as it is.
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// Where `lowNeedle` (lower case) first occurs in `s` from `from` on, in
// any case.
std::size_t findNoCase(std::string_view s, std::string_view lowNeedle, std::size_t from = 0);

// A page with its stylesheet taken out (htmlview_style.cpp): the page text
// without the style element, and the rules it held.
struct PageStyle {
  std::string html;
  std::string css;
};
// The page's stylesheet taken out, when it is one plain block that gives
// the same page applied from outside; nothing otherwise.
std::optional<PageStyle> splitStyle(std::string_view html);
// A stylesheet's parsed rules, and whether they may pick out an element by
// its place among its siblings.
struct PageRules {
  std::string text;
  litehtml::css css;
  bool sensesSiblings = false;
};
// The parsed rules of a stylesheet: the last few parsed are kept, so pages
// with the same stylesheet share one parse.
PageRules& parsedStyle(std::string_view css);
// True when rules in `css` may pick out an element by its siblings:
// sibling combinators, child and type positions (htmlview_joined.cpp).
bool sensesSiblings(std::string_view css);

// Deepest element nesting a page may have. litehtml lays out and draws by
// recursion, so a deeper page is shown as its source text instead of
// exhausting the stack.
inline constexpr int kMaxNesting = 256;

// The most layout work a page's tables may add (see PageShape): four times
// what the largest plain page costs. litehtml lays out the cells of a table
// about three times over, so nested tables multiply: twelve of them around
// a few words took seconds, sixteen minutes (found by fuzzing).
inline constexpr double kMaxTableWork = 4.0 * kMaxPageBytes;

// What the nesting guard reads off a page's tags in one plain scan.
struct PageShape {
  // An upper estimate of how deep the elements nest, counted up to just
  // past the scan's limit: start tags open a level, end tags close one;
  // empty elements, self-closed tags and the tags that close their open
  // sibling (p, li, td ...) open none.
  int depth = 0;
  // The layout work the tables add: every byte within d tables counts
  // 3^d - 1 (counted up to just past kMaxTableWork).
  double tableWork = 0;
};
PageShape pageShape(std::string_view html, int depthLimit);
// True when the page is to be shown as its source text instead: it nests
// too deeply for litehtml's recursion, or its tables too deeply for its
// layout to end in good time.
inline bool tooDeep(const PageShape& shape) { return shape.depth > kMaxNesting || shape.tableWork > kMaxTableWork; }
// The page shown instead of one that nests too deeply: its text, escaped.
std::string sourceTextPage(std::string_view html);

class Page final : public litehtml::document_container {
public:
  // Called when the page needs a picture: the src as written and the cookie
  // an answer must carry. The answer may come at once (from inside the call)
  // or later.
  using PictureAsk = std::function<void(const std::string& src, std::uint32_t cookie)>;

  explicit Page(PictureAsk ask);
  ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Forgets text, document, fonts, pictures and the selection. The last
  // document is kept aside: when the next page has the very same text (as
  // while typing, when the best match stays the same word) finish() takes
  // it up again instead of parsing the text anew.
  void clear();
  // Appends text; what would pass kMaxPageBytes is dropped.
  void addText(std::string_view utf8);
  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }

  // Makes the document from the text (asking for its pictures) and lays it
  // out to `width`. `dpi` sizes points and the default font.
  void finish(int width, int viewHeight, int dpi);
  // Lays the document out again to another width.
  void layout(int width, int viewHeight);
  bool hasDocument() const { return doc_ != nullptr; }
  int width() const;
  int height() const;
  int layoutWidth() const { return layoutWidth_; }
  unsigned layouts() const { return layouts_; }
  unsigned parses() const { return parses_; }
  unsigned joinedPictures() const { return static_cast<unsigned>(joined_.size()); }

  // Takes a picture answer. False when the cookie names no request of this
  // page. `sizeChanged` tells whether the layout must be redone.
  bool answerPicture(const InlineImage& answer, bool& sizeChanged);

  // Draws the part of the page under `clip` (window coordinates) with the
  // page's top at window line -scrollY, over `background` filled first; the
  // fill is left out when the page's own opaque root background covers
  // the clip anyway.
  void draw(gdi::Dc& dc, int scrollY, const Rect& clip, gdi::Color background);

  // The href of the link under a page point, when there is one.
  std::optional<std::string> linkAt(int x, int y, int clientX, int clientY) const;

  // The page's readable text: blocks and line breaks as CR LF, white space
  // (no-break spaces too) collapsed, pictures left out.
  std::u16string plainText() const;

  void setSelectAll(bool on) { selectAll_ = on; }
  bool selected() const { return selectAll_; }

  // ---- litehtml::document_container ----
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr) override {}
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
  // Words for line breaking (htmlview_lines.cpp): blanks separate words,
  // and a line may break between Chinese characters, but never before a
  // closing mark (，。：) nor after an opening one (（“《).
  void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                  const std::function<void(const litehtml::tchar_t*)>& on_space) override;

private:
  struct FontRec {
    gdi::Font font;
    gdi::FontMetrics metrics;
    unsigned decoration = 0;
  };
  struct Picture {
    std::string src;
    const gdi::Bitmap* bitmap = nullptr;
    std::unique_ptr<gdi::Bitmap> owned;
    int width = 0;
    int height = 0;
  };

  // A picture made of pictures that stand side by side (htmlview_joined.cpp):
  // the name the parsed text gives it, and its parts' sources.
  struct Joined {
    std::string name;
    std::vector<std::string> parts;
  };

  // A page set aside by clear(), with what its document refers to.
  struct Kept {
    std::string text;
    std::vector<FontRec> fonts;
    std::vector<std::string> pictureSources;  // in the order they were asked for
    std::vector<Joined> joined;
    int dpi = 0;
    int viewWidth = 0;  // the view size it was made for
    int viewHeight = 0;
    std::shared_ptr<litehtml::document> doc;  // last: goes before the fonts
  };

  const FontRec& font(litehtml::uint_ptr handle) const;
  const Picture* picture(const std::string& src) const;
  gdi::Dc& dc() { return clips_.empty() ? *dc_ : clips_.back(); }
  void drawPicture(const Picture& pic, const Rect& dest, const Rect& clip);
  bool takeUpKept(int width, int viewHeight, int dpi);
  void forgetPictures();
  // The text to parse: `html` with each run of side-by-side pictures that
  // can be drawn as one written as one picture. `rulesSenseSiblings` tells
  // whether the page's stylesheet, when it was taken out, may tell them
  // apart.
  std::string joinPictureRuns(std::string_view html, bool rulesSenseSiblings);
  bool addJoined(const Joined& joined);
  void fillBackground();

  PictureAsk ask_;
  std::string text_;
  std::shared_ptr<litehtml::document> doc_;
  std::vector<FontRec> fonts_;
  std::vector<Picture> pictures_;
  std::map<std::string, std::size_t> pictureIndex_;
  std::vector<Joined> joined_;
  std::size_t joinedBytes_ = 0;  // pixels held by joined_
  std::uint32_t generation_ = 0;  // high half of every cookie of this page
  int dpi_ = 96;
  int viewWidth_ = 0;
  int viewHeight_ = 0;
  int madeWidth_ = 0;       // the view size the document was made for (finish)
  int madeViewHeight_ = 0;
  int layoutWidth_ = 0;
  unsigned layouts_ = 0;
  unsigned parses_ = 0;
  bool selectAll_ = false;
  gdi::Dc* dc_ = nullptr;        // set while drawing
  std::vector<gdi::Dc> clips_;   // narrowed copies of dc_ (set_clip)
  Rect drawClip_;                // the clip of the draw under way
  gdi::Color background_{};      // its background, while not yet filled
  bool backgroundPending_ = false;
  std::u16string textUnits_;     // draw_text's text, reused
  Kept kept_;
};

}  // namespace platform::htmlview
