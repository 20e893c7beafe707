// What a user sees drawn on either screen: the page pictures (title icon,
// speaker, logo) shown pixel for pixel from the screen class's own files, a
// logo that the page update replaced shown from its single file, a damaged
// one that does not hold up the next start, nor a start page of tables
// spanning 99,999 columns or nested sixteen deep, the list
// toggle's picture at the toggle's size with an arrow that reads as one,
// the About dialog's lines inside the dialog, and the wordbook's failure
// text inside a margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "journey/Checks.h"
#include "journey/PortalFolder.h"
#include "support/ReferenceServer.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;
using platform::Rect;


class PicturesAndTextsJourney : public ::testing::TestWithParam<Screen> {
protected:
  bool big() const { return GetParam().width == kBigScreen.width; }
  // The installed file of a page picture that this screen class shows.
  std::string pagePicture(Handset& h, const std::string& name) const {
    return h.programFolder() + (big() ? "img/hidpi/" : "img/") + name;
  }
  // A handset against a reference server that serves the portal of `data`;
  // begin() installs and starts the program once the server listens.
  struct Stage {
    Stage(PortalFolder& data, const Screen& screen)
        : server(data.serverOptions()), handset(screen, "wifi", server.hostsSection()) {}
    bool begin() { return server.port() != 0 && handset.installAndStart(); }
    ReferenceServer server;
    Handset handset;
  };
  // A page update that brings a start page (新的起始页 over the logo) and
  // a logo, the file of which the test writes.
  static void writeLogoUpdate(PortalFolder& data) {
    data.write("portal.ini", "[pageupdate]\nversion = 2\nstartpage = start2.htm\nlogo = logo.jpg\n");
    data.write("start2.htm", "<html><body><p>新的起始页</p><p><img src=\"logo.jpg\" /></p></body></html>");
  }
  // The first search of the day sets off the page update; once `last` (a
  // path) is fetched and written, the program is stopped.
  static bool fetchUpdateAndStop(Handset& h, ReferenceServer& server, const std::string& last = "/portal/logo.jpg") {
    if (!h.search("apple") || !h.key("Return")) return false;
    if (!h.waitUntil([&] { return server.log().find(last) != std::string::npos; })) return false;
    h.wait(2000);  // what the update keeps written
    return h.terminate() == 0;
  }
  // The next start shows the start page holding `startText`, and a search
  // then answers.
  static bool startShowsAndAnswers(Handset& h, const std::string& startText) {
    return h.start() && h.waitUntil([&] { return h.html(6002).find(startText) != std::string::npos; }) &&
           h.search("apple") && h.key("Return") &&
           h.waitUntil([&] { return h.html(6002).find("apple") != std::string::npos; });
  }
  // Waits until `needle` is drawn inside `area`; where and how big.
  static Picture::Found waitForPicture(Handset& h, const Picture& needle, const Rect& area) {
    Picture::Found at;
    h.waitUntil([&] {
      at = h.screenshot().find(needle, area);
      return at.x != -1;
    }, 5000, 500);  // a search of the whole view per step: few steps
    return at;
  }
};

// Each page picture is found on the screen exactly as its file holds it, at
// its own size: the big screen has pictures of its own, never enlarged ones.
TEST_P(PicturesAndTextsJourney, PagePicturesAreDrawnAtTheirOwnSize) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  ASSERT_TRUE(h.installAndStart());
  auto view = h.control(6002);
  ASSERT_TRUE(view);

  const Picture logo = Picture::load(pagePicture(h, "logo.jpg"));
  ASSERT_FALSE(logo.empty());
  Picture::Found at = waitForPicture(h, logo, rectOf(*view));
  ASSERT_NE(at.x, -1) << "the start page's logo is not drawn from its file";
  EXPECT_EQ(at.width, logo.width());

  ASSERT_TRUE(h.search("apple"));
  ASSERT_TRUE(h.key("Return"));
  ASSERT_TRUE(h.waitUntil([&] { return h.html(6002).find("app:fy:LX_speech") != std::string::npos; }));
  view = h.control(6002);
  ASSERT_TRUE(view);
  for (const char* name : {"titleiconsmall.gif", "audio.gif"}) {
    SCOPED_TRACE(name);
    const Picture picture = Picture::load(pagePicture(h, name));
    ASSERT_FALSE(picture.empty());
    at = waitForPicture(h, picture, rectOf(*view));
    ASSERT_NE(at.x, -1) << "not drawn from its file";
    EXPECT_EQ(at.width, picture.width()) << "drawn scaled";
  }
}

// The portal's page update brings a new picture under the logo's own name;
// at the next start the start page shows it, at its own size on the small
// screen and twice that on the big one (a single file, drawn for 96 dpi).
TEST_P(PicturesAndTextsJourney, AReplacedLogoIsShownFromItsSingleFile) {
  PortalFolder data;
  ASSERT_TRUE(data.ok());
  writeLogoUpdate(data);
  Stage stage(data, GetParam());
  ASSERT_TRUE(stage.begin());
  Handset& h = stage.handset;
  ReferenceServer& server = stage.server;
  // Another real picture of the installation (its signature tells the
  // format, not its name).
  const std::string replacement = h.programFolder() + "img/erricon.png";
  std::filesystem::copy_file(replacement, data.portal() + "logo.jpg");

  ASSERT_TRUE(fetchUpdateAndStop(h, server));

  ASSERT_TRUE(h.start());
  auto view = h.control(6002);
  ASSERT_TRUE(view);
  const Picture logo = Picture::load(replacement);
  ASSERT_FALSE(logo.empty());
  const Picture::Found at = waitForPicture(h, logo, rectOf(*view));
  ASSERT_NE(at.x, -1) << "the new logo is not drawn";
  EXPECT_EQ(at.width, logo.width() * GetParam().dpi / 96);
  EXPECT_EQ(h.terminate(), 0);
}

// A damaged logo from the page update — a PNG whose data chunk states 755
// million bytes in a file of 187, which kept the picture library reading
// for minutes — leaves the next start as quick as ever: the new start page
// shows and a search answers.
TEST_P(PicturesAndTextsJourney, ADamagedLogoDoesNotHoldUpTheNextStart) {
  PortalFolder data;
  ASSERT_TRUE(data.ok());
  writeLogoUpdate(data);
  Stage stage(data, GetParam());
  ASSERT_TRUE(stage.begin());
  Handset& h = stage.handset;
  ReferenceServer& server = stage.server;
  // The file as the fuzzer found it, kept in the picture loader's corpus.
  std::filesystem::copy_file(std::string(LEXORA_SOURCE_DIR) + "/tests/fuzz/corpus/image/png-chunk-longer-than-file",
                             data.portal() + "logo.jpg");

  ASSERT_TRUE(fetchUpdateAndStop(h, server));

  EXPECT_TRUE(startShowsAndAnswers(h, "新的起始页")) << "the start waits on the damaged picture";
  EXPECT_EQ(h.terminate(), 0);
}

// A start page from the page update whose tables would keep the HTML
// engine at its layout for minutes shows at the next start as promptly as
// any other, and a search answers: tables nested in cells that span 99,999
// columns (grids that wide), and sixteen tables nested in cells around a
// word (each table lays out its cells about three times over), which is
// shown as its source text.
TEST_P(PicturesAndTextsJourney, AStartPageOfHeavyTablesShowsPromptly) {
  struct Case {
    const char* heading;
    const char* open;
    int depth;
  };
  for (const Case& c : {Case{"宽表格起始页", "<table><tr><td>0</td><td colspan=99999>", 5},
                        Case{"深表格起始页", "<table><tr><td>cell</td><td>", 16}}) {
    SCOPED_TRACE(c.heading);
    PortalFolder data;
    ASSERT_TRUE(data.ok());
    std::string page = std::string("<html><body><p>") + c.heading + "</p>";
    for (int i = 0; i < c.depth; ++i) page += c.open;
    for (int i = 0; i < c.depth; ++i) page += "</td></tr></table>";
    data.write("portal.ini", "[pageupdate]\nversion = 2\nstartpage = start2.htm\n");
    data.write("start2.htm", page + "</body></html>");
    Stage stage(data, GetParam());
    ASSERT_TRUE(stage.begin());
    Handset& h = stage.handset;
    ASSERT_TRUE(fetchUpdateAndStop(h, stage.server, "/portal/start2.htm"));

    EXPECT_TRUE(startShowsAndAnswers(h, c.heading));
    EXPECT_EQ(h.terminate(), 0);
  }
}

// Dark pixels (the arrow; the tab's frame and fill are light) of each
// column of `rows` inside `area`.
std::vector<int> inkByColumn(const Picture& p, const Rect& area) {
  std::vector<int> columns;
  for (int x = area.left; x < area.right; ++x) {
    int ink = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      const platform::gdi::Color c = p.at(x, y);
      ink += std::max({c.r, c.g, c.b}) < 200;
    }
    columns.push_back(ink);
  }
  return columns;
}

// The toggle shows its picture unscaled: the band of rows around its middle
// (inside the wedge it is clipped to) is the file's, pixel for pixel. The
// arrow in it is wider than tall and its head lies on the side the list
// moves: left while the list shows, right while hidden.
TEST_P(PicturesAndTextsJourney, TheListToggleIsDrawnAtItsSizeWithAnArrow) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("ab"));
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "list shown" : "list hidden");
    auto t = h.control(6005);
    ASSERT_TRUE(t);
    const Picture file = Picture::load(h.programFolder() + (shown ? "img/puckerbutton.png" : "img/launchbutton.png"));
    ASSERT_EQ(file.width(), t->right - t->left);
    ASSERT_EQ(file.height(), t->bottom - t->top);
    const Picture shot = h.screenshot();
    const int middle = file.height() / 2, band = std::min(6, middle - file.width());
    int differing = 0;
    for (int y = middle - band; y <= middle + band; ++y)
      for (int x = 0; x < file.width(); ++x) differing += !(shot.at(t->left + x, t->top + y) == file.at(x, y));
    EXPECT_EQ(differing, 0) << "the toggle's picture is drawn scaled";

    const std::vector<int> ink = inkByColumn(shot, rectOf(*t));
    const auto first = std::find_if(ink.begin(), ink.end(), [](int n) { return n > 0; });
    const auto last = std::find_if(ink.rbegin(), ink.rend(), [](int n) { return n > 0; }).base();
    ASSERT_LT(first, last) << "no arrow";
    const int width = static_cast<int>(last - first), height = *std::max_element(first, last);
    EXPECT_GT(width, height) << "the arrow points sideways";
    // The head holds more ink than the shaft behind it.
    const int leftHalf = std::accumulate(first, first + width / 2, 0);
    const int rightHalf = std::accumulate(last - width / 2, last, 0);
    if (shown) EXPECT_GT(leftHalf, rightHalf) << "its head points left";
    else EXPECT_GT(rightHalf, leftHalf) << "its head points right";
    if (shown) {
      ASSERT_TRUE(h.tapCentre(*t));
      ASSERT_FALSE(h.window("STATIC", 6003));
    }
  }
}

// Every text of the About dialog lies inside the dialog, none over another,
// and nothing is drawn in the strip along its right edge.
TEST_P(PicturesAndTextsJourney, AboutTextsStayInsideTheDialog) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.ok("menu 32774"));  // 关于
  ASSERT_TRUE(h.waitForWindow("STATIC", 1011, 5000));
  auto dialog = h.window("Dialog");
  ASSERT_TRUE(dialog);
  const Rect box = rectOf(*dialog);
  int lastBottom = box.top;
  int textBottom = box.top;
  for (int id : {201, 202, 203, 204, 205, 1010, 1009, 1011}) {
    auto c = h.control(id);
    ASSERT_TRUE(c) << id;
    EXPECT_GE(c->left, box.left) << id;
    EXPECT_LE(c->right, box.right) << id;
    EXPECT_GE(c->top, lastBottom) << id << " overlaps the line above";
    lastBottom = c->bottom;
    textBottom = std::max(textBottom, c->bottom);
  }
  const int margin = GetParam().width / 20;
  const Picture shot = h.screenshot();
  EXPECT_EQ(shot.distinctColours({box.right - margin, box.top, box.right, textBottom}), 1)
      << "text runs to the dialog's right edge";
}

// The damaged file's text is drawn wrapped in the middle of the wordbook
// page with a margin on either side that holds nothing.
TEST_P(PicturesAndTextsJourney, WordbookTextIsWrappedInsideAMargin) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  h.terminate();
  const std::string file = h.programFolder() + "wordbook/lexorawb.db";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(6000, '#') << "\nnot a wordbook\n";
  ASSERT_TRUE(h.start());
  auto tab = h.window("STATIC", 2);
  ASSERT_TRUE(tab && h.tapCentre(*tab));
  auto page = h.waitForWindow("LexoraWordbookPage");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->text, "单词本文件无法读取，文件保持原样未被改动");

  const Picture shot = h.screenshot();
  const int middle = (page->top + page->bottom) / 2, reach = GetParam().height / 8;
  const int margin = 8 * GetParam().dpi / 96;
  EXPECT_GT(shot.distinctColours({page->left + margin, middle - reach, page->right - margin, middle + reach}), 3)
      << "no text drawn";
  EXPECT_EQ(shot.distinctColours({page->left, middle - reach, page->left + margin, middle + reach}), 1)
      << "text in the left margin";
  EXPECT_EQ(shot.distinctColours({page->right - margin, middle - reach, page->right, middle + reach}), 1)
      << "text in the right margin";
}

INSTANTIATE_TEST_SUITE_P(Screens, PicturesAndTextsJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
