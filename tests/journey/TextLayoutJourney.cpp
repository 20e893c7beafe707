// Text and menus where the user sees them: the hold menu opened high or
// low stays whole inside the work area (below the task bar, above the
// soft-key bar), and a long Chinese text wrapped in a text box keeps each
// punctuation mark on the line of the character it belongs to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>

#include "journey/Checks.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/line_break.h"
#include "platform/text.h"

namespace journey {
namespace {

class TextLayoutJourney : public ::testing::TestWithParam<Screen> {};

// The work area as the screen shows it: from the main window's top (the
// task bar's bottom) to the top of the soft-key bar showing now.
std::optional<platform::Rect> workArea(Handset& h) {
  auto main = mainWindow(h);
  auto bar = h.window("menu_worker");
  if (!main || !bar) return std::nullopt;
  return platform::Rect{0, main->top, h.screen().width, bar->top};
}

// The open popup menus, topmost first.
std::vector<WindowLine> menus(Handset& h) {
  std::vector<WindowLine> out;
  for (const WindowLine& w : h.topLevels())
    if (w.className == "menu_popup") out.push_back(w);
  return out;
}

// Holds the pen at a point, checks that the hold menu opened there lies
// inside the work area, closes it and returns its height (0 when none).
int holdMenuHeight(Handset& h, int x, int y) {
  SCOPED_TRACE("hold at " + std::to_string(x) + "," + std::to_string(y));
  auto area = workArea(h);
  if (!area) {
    ADD_FAILURE() << "no main window or soft-key bar";
    return 0;
  }
  if (!h.ok("hold " + std::to_string(x) + " " + std::to_string(y))) return 0;
  std::vector<WindowLine> open = menus(h);
  EXPECT_EQ(open.size(), 1u);
  int height = 0;
  for (const WindowLine& m : open) {
    EXPECT_GE(m.top, area->top) << describe(m) << " runs under the task bar";
    EXPECT_LE(m.bottom, area->bottom) << describe(m) << " runs under the soft-key bar";
    EXPECT_GE(m.left, 0) << describe(m);
    EXPECT_LE(m.right, h.screen().width) << describe(m);
    height = m.bottom - m.top;
  }
  EXPECT_TRUE(h.key("Escape"));
  EXPECT_TRUE(menus(h).empty()) << "Escape closes the menu";
  return height;
}

// The search box high on the screen, the result view below it (the same
// text menu) at five eighths of the height, where the menu fits neither
// below nor above the pen, and low near the soft-key bar.
TEST_P(TextLayoutJourney, TheHoldMenuStaysWholeInsideTheWorkArea) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  auto box = h.window("EDIT", 2);
  auto view = h.window("DISPLAYCLASS", 6002);
  ASSERT_TRUE(box && view);
  const int whole = holdMenuHeight(h, (box->left + box->right) / 2, (box->top + box->bottom) / 2);
  ASSERT_GT(whole, 0);
  const int x = (view->left + view->right) / 2;
  for (int y : {GetParam().height * 5 / 8, view->bottom - 4})
    EXPECT_EQ(holdMenuHeight(h, x, y), whole) << "every item shows, wherever the menu opens";
  // The program is still usable: the keys reach the search box.
  ASSERT_TRUE(h.tapCentre(*box));
  ASSERT_TRUE(h.type("ok"));
  EXPECT_EQ(h.window("EDIT", 2)->text, "ok");
}

// `text` drawn in the system font of a screen, black on white, as a
// picture to look for on the screen.
Picture drawn(const std::u16string& text, int dpi, const std::string& folder) {
  static std::atomic<int> counter{0};
  const platform::gdi::Font font = platform::gdi::defaultFont(dpi);
  platform::gdi::Surface s(1, 1);
  platform::gdi::Dc measure(s, {0, 0}, s.bounds());
  measure.selectFont(font);
  const platform::Size size = measure.textExtent(text);
  platform::gdi::Surface out(size.width, size.height, platform::gdi::kWhite);
  platform::gdi::Dc dc(out, {0, 0}, out.bounds());
  dc.selectFont(font);
  dc.setTextColor(platform::gdi::kBlack);
  dc.textOut({0, 0}, text);
  const std::string path = folder + "/needle-" + std::to_string(counter++) + ".png";
  if (!platform::image::savePng(out, path)) return {};
  Picture p = Picture::load(path);
  unlink(path.c_str());
  return p;
}

// A text of characters one em wide, with a comma at every even position
// from 16 to 50: whatever the box's width in characters (8 to 25), a
// comma comes right where a line fills up. Then quotes and brackets that
// must stay with their words.
const char kWrappedText[] =
    "欢迎使用本词典来查词翻译发音同步，一，二，三，四，五，六，七，八，九，十，甲，乙，丙，丁，戊，己，庚，辛。"
    "请点击“我接受”（或者「我拒绝」）！";

// Typed into the translation page's upper box, the text wraps; on the
// screen every closing mark sits right after the character before it, and
// every opening mark right before the character after it, on one line.
TEST_P(TextLayoutJourney, AWrappedChineseTextKeepsItsPunctuationOnTheLine) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  std::optional<WindowLine> tab;  // "翻译": the second tab
  for (const WindowLine& w : h.tree())
    if (w.className == "STATIC" && w.id == 1 && w.depth == 2 && w.visible) tab = w;
  ASSERT_TRUE(tab);
  ASSERT_TRUE(h.tapCentre(*tab));
  auto frame = h.control(6011);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(h.tapCentre(*frame));
  ASSERT_TRUE(h.type(kWrappedText));
  std::optional<WindowLine> box;
  for (const WindowLine& w : h.tree())
    if (w.className == "EDIT" && w.focused) box = w;
  ASSERT_TRUE(box);
  ASSERT_EQ(box->text, kWrappedText);
  const std::u16string text = platform::text::toUtf16(box->text);
  const int dpi = GetParam().dpi;
  ASSERT_GT(drawn(text, dpi, h.deviceFolder()).width(), 2 * (box->right - box->left)) << "the text wraps";

  const Picture screen = h.screenshot();
  const platform::Rect area{box->left, box->top, box->right, box->bottom};
  int checked = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool closing = i > 0 && platform::gdi::isClosingPunctuation(text[i]);
    const bool opening = i + 1 < text.size() && platform::gdi::isOpeningPunctuation(text[i]);
    if (!closing && !opening) continue;
    const std::u16string pair = text.substr(closing ? i - 1 : i, 2);
    SCOPED_TRACE(platform::text::toUtf8(pair));
    const Picture needle = drawn(pair, dpi, h.deviceFolder());
    ASSERT_FALSE(needle.empty());
    EXPECT_NE(screen.find(needle, area).x, -1) << "the two are not side by side on one line";
    ++checked;
  }
  EXPECT_GE(checked, 14);
}

INSTANTIATE_TEST_SUITE_P(Screens, TextLayoutJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
