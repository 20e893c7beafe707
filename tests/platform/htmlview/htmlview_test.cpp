// The "DISPLAYCLASS" viewer on the headless display with the virtual clock:
// pages in both encodings, picture requests and answers, link taps, focus,
// scrolling by pen, bar and keys without new layouts, selection, the
// context-menu switch, and bad pages (huge, malformed, empty).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/automation.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/htmlview.h"
#include "platform/htmlview_page.h"
#include "platform/htmlview/viewer_host.h"
#include "platform/text.h"
#include "platform/window.h"

using namespace platform;
namespace hv = platform::htmlview;

namespace {

constexpr gdi::Color kRed = gdi::rgb(220, 20, 20);

// What the host window saw from its viewer.
struct Seen {
  int code;
  std::string target;  // UTF-8 either way
  bool wide;
  std::uint32_t cookie;
};
std::vector<Seen> gSeen;
int gContextMenus = 0;
// Pictures the host answers at once, by src.
std::vector<std::pair<std::string, const gdi::Bitmap*>> gAnswers;
int gAnswerDpi = 0;  // the resolution the answers say their pictures are drawn for

LResult hostProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg != WM_NOTIFY) return defWindowProc(h, msg, w, l);
  const auto* nm = reinterpret_cast<const hv::NmHtml*>(l);
  std::string target = nm->wide ? text::toUtf8(static_cast<const char16_t*>(nm->target))
                                : std::string(static_cast<const char*>(nm->target));
  gSeen.push_back({nm->hdr.code, target, nm->wide, nm->cookie});
  if (nm->hdr.code != hv::NM_INLINE_IMAGE) return 0;
  for (auto& [src, bitmap] : gAnswers) {
    if (src != target) continue;
    hv::InlineImage answer{nm->cookie, bitmap->height(), bitmap->width(), bitmap, false, gAnswerDpi};
    sendMessage(nm->hdr.hwndFrom, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&answer));
    return 1;
  }
  return 0;
}

// Counts the context-menu requests that reach the viewer's own surface
// procedure (placed in front of it as a host would subclass it).
WndProc gSurfaceProc = nullptr;
LResult countingSurfaceProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == hv::WM_CONTEXTMENU) ++gContextMenus;
  return callWindowProc(gSurfaceProc, h, msg, w, l);
}

std::vector<Seen> seenOf(int code) {
  std::vector<Seen> out;
  for (const Seen& s : gSeen)
    if (s.code == code) out.push_back(s);
  return out;
}

class HtmlViewer : public ::testing::Test {
protected:
  virtual lexora::test::HandsetScreen stageScreen() const { return lexora::test::kSmallScreen; }
  void SetUp() override {
    gSeen.clear();
    gAnswers.clear();
    gAnswerDpi = 0;
    gContextMenus = 0;
    viewertest::ViewerHost stage;
    ASSERT_TRUE(viewertest::openViewerHost(hostProc, stage, stageScreen()));
    host = stage.host;
    viewer = stage.viewer;
    surface = stage.surface;
  }
  void TearDown() override { lexora::test::closeHeadlessHandset(); }
  void show(const std::string& page) {
    setWindowText(viewer, u"");
    sendMessage(viewer, hv::DTM_ADDTEXT, 0, reinterpret_cast<LParam>(page.c_str()));
    sendMessage(viewer, hv::DTM_ENDOFSOURCE, 0, 0);
    pumpPending();
  }
  void showWide(const std::u16string& page) {
    setWindowText(viewer, u"");
    sendMessage(viewer, hv::DTM_ADDTEXTW, 0, reinterpret_cast<LParam>(page.c_str()));
    sendMessage(viewer, hv::DTM_ENDOFSOURCE, 0, 0);
    pumpPending();
  }
  int layoutHeight() { return static_cast<int>(sendMessage(viewer, hv::DTM_LAYOUTHEIGHT, 0, 0)); }
  int layoutWidth() { return static_cast<int>(sendMessage(viewer, hv::DTM_LAYOUTWIDTH, 0, 0)); }
  Point screen(Point client) { return clientToScreen(surface, client); }
  void tap(Point client) {
    queuePen(PenAction::Down, screen(client));
    queuePen(PenAction::Up, screen(client));
    pumpPending();
  }
  void drag(Point from, Point to) {
    queuePen(PenAction::Down, screen(from));
    for (int i = 1; i <= 8; ++i)
      queuePen(PenAction::Move, screen({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8}));
    queuePen(PenAction::Up, screen(to));
    pumpPending();
  }
  gdi::Color at(Point client) {
    Point s = screen(client);
    return display::screen()->pixel(s.x, s.y);
  }
  // Pixels in a client rectangle that differ from white.
  int inked(Rect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += at({x, y}) != gdi::kWhite;
    return n;
  }
  std::u16string selection() {
    std::uint32_t kind = 7;
    std::unique_ptr<hv::SelectionStream> stream;
    sendMessage(viewer, hv::DTM_SELECTION, reinterpret_cast<WParam>(&kind), reinterpret_cast<LParam>(&stream));
    if (!stream) return u"<none>";
    std::u16string out(stream->size() / 2, u'\0');
    EXPECT_EQ(stream->read(out.data(), stream->size()), out.size() * 2);
    EXPECT_EQ(stream->read(out.data(), 2), 0u) << "the stream ends";
    EXPECT_EQ(kind, 1u);
    return out;
  }
  std::string longList(int items) {
    std::string page = "<html><body><ul>";
    for (int i = 0; i < items; ++i) page += "<li>第" + std::to_string(i) + "项 item " + std::to_string(i) + "</li>";
    return page + "</ul></body></html>";
  }
  Hwnd host = kNoWindow, viewer = kNoWindow, surface = kNoWindow;
};

TEST_F(HtmlViewer, PageLaysOutToTheWidthAndDrawsChineseAndLatinText) {
  show("<html><body><p>Lexora词典 dictionary</p><b>粗体 bold</b><ul><li>一</li><li>two</li></ul></body></html>");
  EXPECT_GT(layoutHeight(), 40);
  EXPECT_LE(layoutWidth(), 200);
  EXPECT_GT(layoutWidth(), 0);
  EXPECT_GT(inked({0, 0, 200, layoutHeight()}), 200) << "text and bullets drawn";
  // The automation `html` command answers with the page as added.
  std::string answer = automation::runCommand("html 77");
  EXPECT_NE(answer.find("Lexora词典 dictionary"), std::string::npos) << answer;
  EXPECT_EQ(automation::runCommand("html 78").rfind("error", 0), 0u);
  // An empty window text clears the page.
  setWindowText(viewer, u"");
  pumpPending();
  EXPECT_EQ(layoutHeight(), 0);
  EXPECT_EQ(hv::pageText(viewer), "");
  EXPECT_EQ(inked({0, 0, 200, 200}), 0);
}

std::vector<gdi::Color> screenPixels() {
  const gdi::Surface& s = *display::screen();
  return {s.data(), s.data() + static_cast<std::size_t>(s.width()) * s.height()};
}

// A table cell with a large negative span made the engine index outside the
// table's grid, and one spanning many thousand columns made a grid that
// wide (nested tables took minutes); such a page is laid out and drawn like
// any other, a colspan above 1000 as 1000.
TEST_F(HtmlViewer, TableCellsWithNegativeOrHugeSpansAreLaidOut) {
  for (const char* cell : {"<td rowspan=\"-9999\">x</td>", "<td ROWSPAN = '-99999'>x</td>",
                           "<td colspan=-99999 rowspan=-9999>x</td>", "<td colspan=\"99999999\">x</td>"}) {
    show(std::string("<html><body><table><tr><td>a</td>") + cell + "</tr></table></body></html>");
    EXPECT_GT(layoutHeight(), 0) << cell;
    EXPECT_GT(inked({0, 0, 200, layoutHeight()}), 0) << cell;
  }
  auto nested = [](const std::string& span) {
    std::string page = "<html><body>";
    for (int i = 0; i < 5; ++i) page += "<table><tr><td>" + std::to_string(i) + "</td><td colspan=" + span + ">";
    for (int i = 0; i < 5; ++i) page += "</td></tr></table>";
    return page + "</body></html>";
  };
  show(nested("1000"));
  const std::vector<gdi::Color> bounded = screenPixels();
  show(nested("0099999"));
  EXPECT_TRUE(screenPixels() == bounded);
}

// litehtml lays out a table's cells about three times over, so tables
// nested in cells multiply the work: sixteen around a few words took it
// minutes (found by fuzzing). A page whose tables would cost more than
// several of the largest plain pages is shown as its source text; tables
// nested a few deep around a page of words are laid out as ever.
TEST_F(HtmlViewer, TablesNestedTooDeepForTheirLayoutShowAsSourceText) {
  auto nested = [](int depth, const std::string& inside) {
    std::string page = "<html><body>";
    for (int i = 0; i < depth; ++i) page += "<table><tr><td>cell</td><td>";
    page += inside;
    for (int i = 0; i < depth; ++i) page += "</td></tr></table>";
    return page + "</body></html>";
  };
  std::string words;
  for (int i = 0; i < 1500; ++i) words += "word ";
  struct Case {
    const char* name;
    std::string page;
    bool asSource;
  };
  for (const Case& c : {Case{"three around a page of words", nested(3, words), false},
                        Case{"eight around a word", nested(8, "x"), false},
                        Case{"sixteen around a word", nested(16, "x"), true},
                        Case{"six around a page of words", nested(6, words), true}}) {
    SCOPED_TRACE(c.name);
    show(c.page);
    EXPECT_GT(layoutHeight(), 0);
    sendMessage(viewer, hv::DTM_SELECTALL, 0, 0);
    EXPECT_EQ(selection().find(u"<table>") != std::u16string::npos, c.asSource);
  }
}

TEST_F(HtmlViewer, LinkTapSendsTheHrefAsWrittenInThePagesEncoding) {
  struct Case {
    const char* name;
    bool wide;
  };
  for (Case c : {Case{"utf8", false}, Case{"utf16", true}}) {
    SCOPED_TRACE(c.name);
    gSeen.clear();
    std::string page = "<html><body style=\"margin:0\"><a href=\"app:link:苹果 &amp; pie\">apple pie</a>"
                       "<p>plain text, no link</p></body></html>";
    if (c.wide) showWide(text::toUtf16(page));
    else show(page);
    tap({5, 5});
    auto links = seenOf(hv::NM_HOTSPOT);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].target, "app:link:苹果 & pie");
    EXPECT_EQ(links[0].wide, c.wide);
    tap({5, layoutHeight() - 3});
    EXPECT_EQ(seenOf(hv::NM_HOTSPOT).size(), 1u) << "a tap on plain text is no link";
  }
}

TEST_F(HtmlViewer, ChineseLinesBreakBetweenCharactersButKeepPunctuationAttached) {
  // Four characters fit on a line, five do not: the mark must not be the
  // one left alone at the start (closing) or the end (opening) of a line.
  const int cjk = gdi::Font(12, gdi::Weight::Normal).advance(U'一');
  moveWindow(viewer, {10, 10, 10 + 4 * cjk + cjk / 2, 210});
  struct Case {
    const char* text;
    bool fourOnFirstLine;
  };
  for (Case c : {Case{"一二三四五六", true}, Case{"一二三四：", false}, Case{"一二三（四", false},
                 Case{"一二三四，", false}}) {
    SCOPED_TRACE(c.text);
    show(std::string("<html><body style=\"margin:0\">") + c.text + "</body></html>");
    int lineHeight = gdi::Font(12, gdi::Weight::Normal).height();
    EXPECT_GE(layoutHeight(), 2 * lineHeight) << "the text wraps";
    EXPECT_EQ(inked({3 * cjk, 0, 4 * cjk, lineHeight}) > 0, c.fourOnFirstLine);
  }
}

TEST_F(HtmlViewer, TakingTheFocusNotifiesTheParent) {
  show("<html><body>text</body></html>");
  tap({50, 50});
  EXPECT_EQ(seenOf(hv::NM_SETFOCUS).size(), 1u);
  EXPECT_EQ(getFocus(), surface);
  setFocus(host);
  setFocus(viewer);
  EXPECT_EQ(getFocus(), surface) << "the viewer hands its focus to the surface";
  EXPECT_EQ(seenOf(hv::NM_SETFOCUS).size(), 2u);
}

TEST_F(HtmlViewer, PicturesAreAskedOfTheHostAndDrawnOnlyWhenAnswered) {
  gdi::Bitmap red(20, 10, kRed);
  gAnswers.push_back({"fonts\\601.png", &red});
  show("<html><body style=\"margin:0\"><img src=\"fonts\\601.png\" /><img src=\"fonts\\601.png\" />"
       "<br><img src=\"missing.png\" width=\"30\" height=\"30\"></body></html>");
  auto asked = seenOf(hv::NM_INLINE_IMAGE);
  ASSERT_EQ(asked.size(), 2u) << "one request per distinct src";
  EXPECT_EQ(asked[0].target, "fonts\\601.png");
  EXPECT_EQ(asked[1].target, "missing.png");
  EXPECT_NE(asked[0].cookie, asked[1].cookie);
  EXPECT_EQ(at({5, 5}), kRed);
  EXPECT_EQ(at({25, 5}), kRed) << "the second use of the same picture";
  EXPECT_EQ(inked({0, 12, 200, 60}), 0) << "the unanswered picture draws nothing";

  // A late answer with the request's cookie shows the picture; one with a
  // cookie of an earlier page is ignored.
  gdi::Bitmap blue(30, 30, gdi::rgb(20, 20, 220));
  hv::InlineImage late{asked[1].cookie, 30, 30, &blue, false};
  EXPECT_EQ(sendMessage(viewer, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&late)), 1);
  pumpPending();
  EXPECT_EQ(at({10, layoutHeight() - 10}), gdi::rgb(20, 20, 220));
  show("<html><body>next page</body></html>");
  EXPECT_EQ(sendMessage(viewer, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&late)), 0);
}

TEST_F(HtmlViewer, APictureWiderThanTheViewerIsShrunkToFit) {
  gdi::Bitmap wide(400, 100, kRed);
  gAnswers.push_back({"wide.png", &wide});
  show("<html><body style=\"margin:0\"><img src=\"wide.png\"></body></html>");
  EXPECT_LE(layoutWidth(), 200);
  EXPECT_EQ(at({190, 20}), kRed);
  EXPECT_LT(layoutHeight(), 100) << "height in proportion";
}

TEST_F(HtmlViewer, ALatePictureOfNewSizeLaysThePageOutAgain) {
  show("<html><body style=\"margin:0\"><img src=\"logo.jpg\"><p>below</p></body></html>");
  auto asked = seenOf(hv::NM_INLINE_IMAGE);
  ASSERT_EQ(asked.size(), 1u);
  int before = layoutHeight();
  auto* owned = new gdi::Bitmap(40, 80, kRed);
  hv::InlineImage answer{asked[0].cookie, 0, 0, owned, true};  // the viewer takes it over
  sendMessage(viewer, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&answer));
  pumpPending();
  EXPECT_GE(layoutHeight(), before + 60) << "the 80-pixel picture replaced an empty line";
  EXPECT_EQ(at({20, 40}), kRed);
}

// The same viewer on the 192-dpi screen.
class HtmlViewerBig : public HtmlViewer {
protected:
  lexora::test::HandsetScreen stageScreen() const override { return lexora::test::kBigScreen; }
};

// A picture answered as drawn for the screen's resolution is shown pixel for
// pixel; one without a resolution is taken as 96 dpi and shown twice as big.
TEST_F(HtmlViewerBig, APictureDrawnForTheScreenResolutionIsNotScaled) {
  gdi::Bitmap glyph(7, 11, kRed);
  for (int y = 0; y < 11; ++y) glyph.setPixel(6, y, gdi::kWhite);  // a white last column
  // Below the big screen's task bar, which covers the stage's top.
  show("<html><body style=\"margin:60px 0 0 0\"><img src=\"own.png\" style=\"vertical-align:top\">"
       "<img src=\"old.png\" style=\"vertical-align:top\"></body></html>");
  auto asked = seenOf(hv::NM_INLINE_IMAGE);
  ASSERT_EQ(asked.size(), 2u);
  hv::InlineImage own{asked[0].cookie, 11, 7, &glyph, false, 192};
  hv::InlineImage old{asked[1].cookie, 11, 7, &glyph, false};
  sendMessage(viewer, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&own));
  sendMessage(viewer, hv::DTM_SETIMAGE, 0, reinterpret_cast<LParam>(&old));
  pumpPending();
  auto redDown = [&](int x) {
    int n = 0;
    while (at({x, 60 + n}) == kRed) ++n;
    return n;
  };
  auto redAcross = [&](int from) {
    int n = 0;
    while (at({from + n, 65}) == kRed) ++n;
    return n;
  };
  EXPECT_EQ(redDown(0), 11) << "pixel for pixel";
  EXPECT_EQ(redAcross(0), 6);
  EXPECT_EQ(at({6, 65}), gdi::kWhite);
  EXPECT_EQ(redDown(8), 22) << "the 96-dpi picture twice as big";
  EXPECT_NEAR(redAcross(7), 12, 1);
}

// A picture as tall as the text's line whose bottom sits on the text's
// bottom (vertical-align: text-bottom) has its baseline row on the text's:
// the red row drawn just above the picture's baseline is the bottom row of
// the text's "x".
TEST_F(HtmlViewerBig, APictureOnTheTextBottomSharesTheTextBaseline) {
  gdi::FontMetrics m = gdi::Font(24, gdi::Weight::Normal).metrics();
  gdi::Bitmap line(6, m.ascent + m.descent, gdi::kWhite);
  for (int x = 0; x < 6; ++x) line.setPixel(x, m.ascent - 1, kRed);
  gAnswers.push_back({"line.png", &line});
  gAnswerDpi = 192;
  show("<html><body style=\"margin:60px 0 0 0;font-size:24px;line-height:40px\">x<img src=\"line.png\" "
       "style=\"vertical-align:text-bottom\"></body></html>");
  int xBottom = -1, red = -1;
  for (int y = 60; y < 120; ++y) {
    for (int x = 0; x < 10; ++x)
      if (at({x, y}).r < 100) xBottom = y;  // the "x", dark
    for (int x = 10; x < 60; ++x)
      if (at({x, y}) == kRed && red < 0) red = y;
  }
  ASSERT_GE(xBottom, 0);
  EXPECT_EQ(red, xBottom);
}

TEST_F(HtmlViewer, ALongPageScrollsByDragBarAndKeysWithoutNewLayouts) {
  show(longList(300));
  int height = layoutHeight();
  ASSERT_GT(height, 2000);
  EXPECT_LT(layoutWidth(), 200) << "laid out beside the scroll bar";
  unsigned layouts = hv::layoutCount(viewer);
  EXPECT_EQ(at({197, 2}), gdi::rgb(150, 166, 187)) << "thumb at the top of the bar";

  drag({100, 150}, {100, 50});
  EXPECT_EQ(hv::scrollPosition(viewer), 100);
  drag({100, 50}, {100, 150});
  EXPECT_EQ(hv::scrollPosition(viewer), 0);
  drag({100, 100}, {100, 190});
  EXPECT_EQ(hv::scrollPosition(viewer), 0) << "clamped at the top";

  tap({197, 199});
  EXPECT_EQ(hv::scrollPosition(viewer), height - 200) << "the bar's end shows the page's end";
  EXPECT_EQ(at({197, 198}), gdi::rgb(150, 166, 187));
  sendMessage(surface, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(hv::scrollPosition(viewer), 0);
  sendMessage(surface, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_GT(hv::scrollPosition(viewer), 150);
  sendMessage(surface, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(hv::scrollPosition(viewer), height - 200);
  pumpPending();
  EXPECT_EQ(hv::layoutCount(viewer), layouts) << "scrolling never lays the page out";
  EXPECT_TRUE(seenOf(hv::NM_HOTSPOT).empty());

  // A narrower viewer lays the page out again to its new width.
  moveWindow(viewer, {10, 10, 150, 210});
  EXPECT_GT(hv::layoutCount(viewer), layouts);
  EXPECT_GT(layoutHeight(), 0);
}

TEST_F(HtmlViewer, SelectAllGivesTheReadableTextAsAUtf16Stream) {
  show("<html><head><title>不显示</title><style>p{color:red}</style></head><body>"
       "<p>第一段  first\n line</p><ul><li>一</li><li>two<br>lines</li></ul>"
       "<div>end&nbsp;&amp;<img src=\"x.png\"></div></body></html>");
  EXPECT_EQ(selection(), u"<none>") << "nothing selected yet";
  sendMessage(viewer, hv::DTM_SELECTALL, 0, 0);
  EXPECT_EQ(selection(), u"第一段 first line\r\n一\r\ntwo\r\nlines\r\nend &");
  pumpPending();
  int highlighted = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) highlighted += at({x, y}) == gdi::rgb(49, 106, 197);
  EXPECT_GT(highlighted, 100) << "selected text is highlighted";
  tap({100, 190});
  EXPECT_EQ(selection(), u"<none>") << "a tap drops the selection";
}

// Keys that choose the second item of a popup menu once it is open: a
// one-shot timer fires inside the menu's modal loop.
LResult menuDriverProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg != WM_TIMER) return defWindowProc(h, msg, w, l);
  for (unsigned vk : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    queueKey(vk, true);
    queueKey(vk, false);
  }
  return 0;
}

TEST_F(HtmlViewer, TheOwnContextMenuOpensOnAHoldOnlyWhileEnabled) {
  show("<html><body>menu text</body></html>");
  ASSERT_TRUE(registerClass({"menudriver", menuDriverProc, 0, {}}));
  CreateArgs a;
  a.className = "menudriver";
  Hwnd driver = createWindow(a);
  gSurfaceProc = setWindowProc(surface, countingSurfaceProc);
  auto hold = [&] {
    setOneShotTimer(driver, 1, kHoldMs + 50);
    queuePen(PenAction::Down, screen({50, 50}));
    pumpFor(kHoldMs + 100);
    queuePen(PenAction::Up, screen({50, 50}));
    pumpPending();
    killTimer(driver, 1);
  };
  hold();
  EXPECT_EQ(gContextMenus, 1);
  EXPECT_EQ(selection(), u"menu text") << "全选 chosen from the viewer's own menu";
  sendMessage(viewer, hv::DTM_ENABLECONTEXTMENU, 0, 0);
  tap({100, 190});
  hold();
  EXPECT_EQ(gContextMenus, 1) << "switched off";
  EXPECT_EQ(selection(), u"<none>");
  EXPECT_TRUE(seenOf(hv::NM_HOTSPOT).empty()) << "a hold is no tap";
}

// The whole screen, to compare one paint with another.

// A page shown again right after itself (as while typing, when the best
// match stays the same word) is taken up from the one before, asks for its
// pictures anew, and draws exactly as a fresh one; a page with other text
// in between is made afresh. Pictures drawn stretched come out the same on
// every paint.
TEST_F(HtmlViewer, APageShownAgainDrawsAsWhenFirstShownAndAsksForItsPicturesAgain) {
  gdi::Bitmap icon(8, 6, kRed);
  for (int x = 0; x < 8; ++x) icon.setPixel(x, 3, gdi::Color{20, 90, 200, static_cast<std::uint8_t>(x * 30)});
  gAnswers.push_back({"icon.png", &icon});
  const std::string page =
      "<html><body style=\"margin:2px\"><p><img src=\"icon.png\" width=\"21\" height=\"13\"> 词典 word</p>"
      "<ul><li>一 one</li><li><a href=\"app:link:x\">link</a></li></ul>"
      "<p style=\"background:#dfe8f1;border-left:3px solid #aabed1\">title</p></body></html>";
  show(page);
  const std::vector<gdi::Color> first = screenPixels();
  const unsigned made = hv::parseCount(viewer);
  ASSERT_EQ(seenOf(hv::NM_INLINE_IMAGE).size(), 1u);
  show(page);
  EXPECT_EQ(hv::parseCount(viewer), made) << "taken up, not made anew";
  EXPECT_EQ(seenOf(hv::NM_INLINE_IMAGE).size(), 2u) << "the picture is asked for again";
  EXPECT_TRUE(screenPixels() == first) << "the page taken up again";
  invalidateRect(surface, nullptr, false);
  pumpPending();
  EXPECT_TRUE(screenPixels() == first) << "painted again";
  show("<html><body>another page</body></html>");
  show(page);
  EXPECT_EQ(hv::parseCount(viewer), made + 2);
  EXPECT_TRUE(screenPixels() == first) << "made afresh";
  // A page taller than the view, laid out beside the scroll bar, too.
  show(longList(100));
  const std::vector<gdi::Color> tall = screenPixels();
  const unsigned tallMade = hv::parseCount(viewer);
  show(longList(100));
  EXPECT_EQ(hv::parseCount(viewer), tallMade);
  EXPECT_TRUE(screenPixels() == tall);
  show(page);
  // A host that answers with another picture now is shown it.
  gdi::Bitmap blue(8, 6, gdi::rgb(20, 20, 220));
  gAnswers[0].second = &blue;
  show(page);
  EXPECT_FALSE(screenPixels() == first);
  EXPECT_EQ(at({12, 9}), gdi::rgb(20, 20, 220));
}

// Pictures written side by side (a phonetic is a dozen of them) are drawn
// as one, and the page looks exactly as with each picture an element of its
// own, which a sibling rule in the page's style keeps them: after text and
// on a line of their own, with translucent pixels, when the page is taken
// up again, and with a run longer than half the view cut in two. A picture
// of another height or with more than a src stays as written.
TEST_F(HtmlViewer, PicturesSideBySideDrawAsWhenEachIsItsOwn) {
  std::vector<std::unique_ptr<gdi::Bitmap>> glyphs;
  for (int i = 0; i < 3; ++i) {
    auto g = std::make_unique<gdi::Bitmap>(7, 11, gdi::kTransparent);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 7; ++x)
        if ((x + y + i) % 3 == 0) g->setPixel(x, y, gdi::Color{30, 40, 160, static_cast<std::uint8_t>(90 + 50 * i)});
    gAnswers.push_back({std::string(1, static_cast<char>('a' + i)) + ".png", g.get()});
    glyphs.push_back(std::move(g));
  }
  gdi::Bitmap tall(7, 15, kRed);
  gAnswers.push_back({"tall.png", &tall});
  std::string longRun;
  for (int i = 0; i < 20; ++i) longRun += "<img src=\"" + std::string(1, static_cast<char>('a' + i % 3)) + ".png\" />";
  auto page = [&](const std::string& rule) {
    return "<html><head><style>" + rule + "</style></head><body style=\"margin:3px\">"
           "<p>词 x<img src=\"a.png\" /><img src=\"b.png\"/><img src=\"c.png\"><img src=\"a.png\" /> y</p>"
           "<p><img src=\"a.png\" /><img src=\"tall.png\" /> <img src=\"c.png\" /><img src=\"b.png\" class=\"k\" /></p>"
           "<p style=\"background:#dfe8f1\">" + longRun + "</p></body></html>";
  };
  show(page("p + p { }"));
  EXPECT_EQ(hv::joinedPictureCount(viewer), 0u) << "a sibling rule keeps them apart";
  const std::vector<gdi::Color> apart = screenPixels();
  EXPECT_GT(inked({0, 0, 200, 60}), 100);

  show(page("p p { }"));
  EXPECT_EQ(hv::joinedPictureCount(viewer), 3u) << "the run of four, and the long run in two pieces";
  EXPECT_TRUE(screenPixels() == apart);
  const unsigned made = hv::parseCount(viewer);
  show(page("p p { }"));
  EXPECT_EQ(hv::parseCount(viewer), made) << "taken up again";
  EXPECT_EQ(hv::joinedPictureCount(viewer), 3u);
  EXPECT_TRUE(screenPixels() == apart);

  // A run written again and again shares one joined picture, and the
  // pixels a page may hold in joined pictures are bounded: tall pictures
  // in nine different pairs, 240 KB each, make at most eight.
  std::string again = "<html><body>";
  for (int i = 0; i < 3000; ++i) again += "<img src=\"a.png\" /><img src=\"b.png\" /> ";
  show(again + "</body></html>");
  EXPECT_EQ(hv::joinedPictureCount(viewer), 1u);
  std::vector<std::unique_ptr<gdi::Bitmap>> tallOnes;
  std::string pairs = "<html><body>";
  for (int i = 0; i < 3; ++i) {
    tallOnes.push_back(std::make_unique<gdi::Bitmap>(10, 3000, kRed));
    gAnswers.push_back({"t" + std::to_string(i) + ".png", tallOnes.back().get()});
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      pairs += "<img src=\"t" + std::to_string(i) + ".png\" /><img src=\"t" + std::to_string(j) + ".png\" /> ";
  show(pairs + "</body></html>");
  EXPECT_EQ(hv::joinedPictureCount(viewer), 8u);
}

// Where the page has no background of its own the viewer shows white; an
// opaque page background covers it, a translucent one is laid over white.
TEST_F(HtmlViewer, ThePageBackgroundOrWhiteFillsTheView) {
  show("<html><body style=\"margin:0\">text</body></html>");
  EXPECT_EQ(at({150, 150}), gdi::kWhite);
  show("<html><body style=\"margin:0;background:#102030\">text</body></html>");
  EXPECT_EQ(at({150, 150}), gdi::rgb(16, 32, 48));
  show("<html><body style=\"margin:0;background:rgba(16,32,48,0.5)\">text</body></html>");
  gdi::Color half = at({150, 150});
  EXPECT_GT(half.r, 100) << "half the colour over white";
  EXPECT_LT(half.r, 160);
}

// A page's plain style block is parsed once and applied from outside; the
// page must draw exactly as when litehtml reads the block itself (a block
// written otherwise is left in the page), and the next page with another
// stylesheet gets its own rules.
TEST_F(HtmlViewer, APageStylesheetTakenOutDrawsAsTheWholePage) {
  const std::string css =
      "/* heading */\r\nbody { margin: 0; padding: 3px 5px; color: #252525; line-height: 1.35; }\r\n"
      ".title { background: #dfe8f1; border-left: 3px solid #aabed1; font-weight: bold; }\r"
      "ul li { margin: 1px 0; } .similar li { display: inline; margin-right: 0.6em; }\n"
      "a { color: #1f5d99; text-decoration: none; } p.more { text-align: right; color: red !important; }\r\n";
  auto page = [](const std::string& open, const std::string& rules) {
    return "<html>\r\n<head><title>t</title>\r\n" + open + rules +
           "</style></head><body><p class=\"title\">基本释义</p><ul><li>n. 放弃</li><li>v. 抛弃</li></ul>"
           "<div class=\"similar\"><ul><li>abandoned</li><li>abandonment</li></ul></div>"
           "<p class=\"more\" style=\"color: blue\"><a href=\"app:x\">更多例句</a></p></body></html>";
  };
  const std::string taken = page("<style type=\"text/css\">", css);
  const std::string whole = page("<style type=\"text/css\" >", css);
  ASSERT_TRUE(hv::splitStyle(taken));
  ASSERT_FALSE(hv::splitStyle(whole));
  show(whole);
  const std::vector<gdi::Color> expected = screenPixels();
  show(taken);
  EXPECT_TRUE(screenPixels() == expected);
  const std::string other = "body { margin: 9px; color: #a01010; } .title { border-left: 8px solid #000000; }";
  show(page("<style>", other));
  const std::vector<gdi::Color> otherPixels = screenPixels();
  EXPECT_FALSE(otherPixels == expected);
  show(page("<style >", other));
  EXPECT_TRUE(screenPixels() == otherPixels);
}

// Only a block that reads the same from outside is taken out.
TEST(PageStyle, OnlyAPlainBlockIsTakenOut) {
  const char* const refused[] = {
      "<style media=\"print\">p{color:red}</style>",
      "<style>p{color:red}</style><style>b{color:red}</style>",
      "<STYLE>p{color:red}</STYLE>",
      "<style>@media screen { p{color:red} }</style>",
      "<style>p{color:red}<!-- x --></style>",
      "<style>p{font-family:\"\xE5\xAE\x8B\"}</style>",
      "<style>style{display:block}</style>",
      "<!-- <style>p{color:red}</style>",
      "<title>x<style>p{color:red}</style></title>",
      "<noscript><style>p{color:red}</style></noscript>",
      "<style>p{color:red}",
      "<p>no style</p>",
  };
  for (const char* html : refused) EXPECT_FALSE(hv::splitStyle(html)) << html;
  auto split = hv::splitStyle("<title>t</title><!-- c --><style>p{\r\ncolor:red}\r</style><p>x</p>");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->html, "<title>t</title><!-- c --><p>x</p>");
  EXPECT_EQ(split->css, "p{\ncolor:red}\n");
}

// Where every element of a page stands and how it shows, as a list of
// lines (display, place, font size), depth first.
void describe(const litehtml::element::ptr& e, std::string& out) {
  if (!e) return;
  const litehtml::position p = e->get_placement();
  out += std::string(e->get_tagName()) + " " + std::to_string(e->get_display()) + " " + std::to_string(p.x) + "," +
         std::to_string(p.y) + " " + std::to_string(p.width) + "x" + std::to_string(p.height) + " " +
         std::to_string(e->get_font_size()) + "\n";
  for (std::size_t i = 0; i < e->get_children_count(); ++i) describe(e->get_child(static_cast<int>(i)), out);
}

// A page styled with only the master rules its elements can use lays out
// exactly as with the whole sheet, elements the parser adds included.
TEST_F(HtmlViewer, APageStyledWithTheRulesItCanUseLaysOutAsWithTheWholeSheet) {
  const char* const pages[] = {
      "<table><td>cell without a row</td></table><table><col><tr><th>h</th></tr></table>",
      "<p>one</p></p></br><image src=\"x.png\"><isindex>",
      "<ul><li>a<ul><li>b<ol><li>c</ol></ul></ul><dl><dt>t<dd>d</dl>",
      "<H1>Big</H1><h3>h</h3><pre>a  b</pre><blockquote>q</blockquote><center>c</center><hr>",
      "<a href=\"app:x\">link</a> <b>b</b><i>i</i><sub>s</sub><sup>s</sup><small>m</small><big>g</big><tt>t</tt>",
      "<!-- <h2>in a comment</h2> --><div><span>plain</span></div>",
  };
  hv::Page container([](const std::string&, std::uint32_t) {});
  litehtml::context whole;
  whole.load_master_stylesheet(hv::masterStylesheet());
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    auto a = litehtml::document::createFromUTF8(page, &container, &whole);
    auto b = litehtml::document::createFromUTF8(page, &container, &hv::masterContextFor(page));
    a->render(300);
    b->render(300);
    std::string expected, got;
    describe(a->root(), expected);
    describe(b->root(), got);
    EXPECT_EQ(got, expected);
  }
  // The sheet an entry page needs is a fraction of the whole.
  const std::string entry = hv::masterStylesheetFor(hv::elementNamesIn("<div><p>x</p><ul><li>y</li></ul></div>"));
  EXPECT_LT(entry.size() * 2, std::string(hv::masterStylesheet()).size());
  EXPECT_EQ(entry.find("h1"), std::string::npos);
}

TEST_F(HtmlViewer, BadPagesHaveADefinedOutcome) {
  struct Case {
    const char* name;
    std::string page;
  };
  std::string huge(3u << 20, 'x');
  huge = "<html><body><p>" + huge;
  std::string words;
  while (words.size() < hv::kMaxPageBytes) words += "词 ab <b>c</b> ";
  std::string nested;
  for (int i = 0; i < 20000; ++i) nested += "<div><span>";
  std::vector<Case> cases = {
      {"malformed", "<html><body><p><b>unclosed <i>tags <table><tr><td>cell</html></div></span>"},
      {"no html at all", "just words & < > ; \x01\x02"},
      {"invalid utf-8", "<p>\xff\xfe\xc3</p>"},
      {"nested deep", nested},
      {"huge", huge},
      {"a page's worth of words", words},
      // Markers as big as the font: drawn only where they can be seen.
      {"huge list markers", "<ul style=\"font-size:999999px\"><li>disc</li></ul>"
                            "<ul style=\"font-size:999999px;list-style-type:circle\"><li>ring</li></ul>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.page);
    EXPECT_LE(hv::pageText(viewer).size(), hv::kMaxPageBytes);
    EXPECT_GE(layoutHeight(), 0);
    sendMessage(viewer, hv::DTM_SELECTALL, 0, 0);
    selection();
  }
  // Messages without text change nothing.
  setWindowText(viewer, u"");
  sendMessage(viewer, hv::DTM_ADDTEXT, 0, 0);
  sendMessage(viewer, hv::DTM_SETIMAGE, 0, 0);
  sendMessage(viewer, hv::DTM_SELECTION, 0, 0);
  sendMessage(viewer, hv::DTM_ENDOFSOURCE, 0, 0);
  EXPECT_EQ(layoutHeight(), 0) << "an empty page";
}

}  // namespace
