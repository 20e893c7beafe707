// Where popup menus open on both screen classes: wherever the pen or the
// soft key opens them, the menu and its submenus lie inside the work area
// (below the task bar, above the soft-key bar) with every row whole; a
// menu taller than the work area is cut to it and scrolls.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/device.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "support/HeadlessHandset.h"

using namespace platform;
using namespace platform::menu;

namespace {

struct ScreenClass {
  int width, height, dpi;
};

std::string describe(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

class Place : public ::testing::TestWithParam<ScreenClass> {
protected:
  void SetUp() override {
    const ScreenClass& s = GetParam();
    ASSERT_TRUE(lexora::test::openHeadlessHandset({s.width, s.height, s.dpi}, {.controls = false}));
    ASSERT_TRUE(registerClass({.name = "owner", .proc = defWindowProc, .background = 0xFFFFFF}));
    work = {0, display::taskBarRect().bottom, s.width, display::softKeyBarRect().top};
    owner = createWindow({.className = "owner", .style = WS_VISIBLE, .rect = work});
    // The text boxes' hold menu: seven commands and a separator.
    textMenu = createPopupMenu();
    for (const char16_t* t : {u"复制", u"粘贴", u"删除", u"清除", u"全选", u"撤销"})
      appendMenu(textMenu, MF_STRING, static_cast<std::uintptr_t>(100 + getMenuItemCount(textMenu)), t);
    appendMenu(textMenu, MF_SEPARATOR, 0);
    appendMenu(textMenu, MF_STRING, 120, u"通过短信发送");
  }
  void TearDown() override {
    destroyMenu(textMenu);
    lexora::test::closeHeadlessHandset();
  }

  // The open popups, the first opened first.
  static std::vector<Hwnd> popups() {
    std::vector<Hwnd> out;
    for (Hwnd w : getTopLevelWindows())
      if (getClassName(w) == "menu_popup") out.insert(out.begin(), w);
    return out;
  }
  static void press(unsigned vk) {
    queueKey(vk, true);
    queueKey(vk, false);
  }
  // The rectangle of the popup opened `level`-th; a failure that closes
  // the menu (so that the loop ends) when there is none.
  static Rect popupRect(std::size_t level = 0) {
    std::vector<Hwnd> open = popups();
    if (open.size() > level) return getWindowRect(open[level]);
    ADD_FAILURE() << "no popup at level " << level;
    endMenu();
    return {};
  }
  // Tracks `m` at `at`, running `inLoop` (which must end the menu) inside.
  int track(Hmenu m, Point at, unsigned flags, std::function<void()> inLoop) {
    ++tracks;
    queueCall(std::move(inLoop));
    return trackPopupMenu(m, flags | TPM_RETURNCMD, at.x, at.y, owner);
  }
  // The screen's four corners and its middle.
  std::vector<Point> anchors() const {
    const ScreenClass& s = GetParam();
    return {{0, 0}, {s.width - 1, 0}, {0, s.height - 1}, {s.width - 1, s.height - 1}, {s.width / 2, s.height / 2}};
  }

  Rect work;
  int tracks = 0;  // menus tracked so far
  Hwnd owner{};
  Hmenu textMenu{};
};

TEST_P(Place, MenusOpenedAnywhereLieWholeInsideTheWorkArea) {
  int wholeHeight = -1;
  track(textMenu, {GetParam().width / 2, work.top}, 0, [&] {
    wholeHeight = popupRect().height();
    endMenu();
  });
  ASSERT_GT(wholeHeight, 0);
  ASSERT_LT(wholeHeight, work.height()) << "this menu fits, so it is never cut";
  for (unsigned flags : {TPM_LEFTALIGN | TPM_TOPALIGN, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, TPM_CENTERALIGN | TPM_VCENTERALIGN})
    for (Point at : anchors()) {
      SCOPED_TRACE("at " + std::to_string(at.x) + "," + std::to_string(at.y) + " flags " + std::to_string(flags));
      track(textMenu, at, flags, [&] {
        Rect r = popupRect();
        EXPECT_TRUE(inside(r, work)) << describe(r) << " outside " << describe(work);
        EXPECT_EQ(r.height(), wholeHeight) << "every row shows";
        endMenu();
      });
    }
}

// Opened low, the hold menu goes above the pen; where it fits neither
// below nor above, it moves up just as far as it must, never under the
// task bar.
TEST_P(Place, TheHoldMenuOpenedLowGoesAboveThePenOrAsHighAsItMust) {
  const int x = GetParam().width / 3;
  int h = 0;
  track(textMenu, {x, work.bottom - 10}, 0, [&] {
    Rect r = popupRect();
    EXPECT_EQ(r.bottom, work.bottom - 10);
    EXPECT_EQ(r.left, x);
    h = r.height();
    endMenu();
  });
  ASSERT_GT(2 * h, work.height()) << "the menu takes more than half the work area on both screens";
  const int y = work.top + h - 10;  // too low to fit below, too high to fit above
  track(textMenu, {x, y}, 0, [&] {
    Rect r = popupRect();
    EXPECT_EQ(r.bottom, work.bottom);
    EXPECT_GE(r.top, work.top);
    endMenu();
  });
  track(textMenu, {x, work.top + 10}, 0, [&] {
    EXPECT_EQ(popupRect().top, work.top + 10);
    endMenu();
  });
}

TEST_P(Place, SubmenusOpenedFromLowRowsStayInsideTooAndStillChoose) {
  Hmenu sub = createPopupMenu();
  for (int i = 0; i < 6; ++i) appendMenu(sub, MF_STRING, static_cast<std::uintptr_t>(300 + i), u"推荐给好友");
  appendMenu(textMenu, MF_POPUP, static_cast<std::uintptr_t>(sub), u"更多");
  for (Point at : anchors()) {
    SCOPED_TRACE("at " + std::to_string(at.x) + "," + std::to_string(at.y));
    int got = track(textMenu, at, 0, [&] {
      press(VK_UP);  // the last row: the submenu
      press(VK_RIGHT);
      queueCall([&] {
        Rect parent = popupRect(0), child = popupRect(1);
        EXPECT_TRUE(inside(child, work)) << describe(child) << " outside " << describe(work);
        // Beside its parent (the edges overlap by the two pixels of the frames).
        EXPECT_TRUE(child.left >= parent.right - 2 || child.right <= parent.left + 2)
            << describe(child) << " over " << describe(parent);
        press(VK_UP);
        press(VK_RETURN);
      });
    });
    EXPECT_EQ(got, 305);
  }
}

// A menu taller than the work area is cut to it; the keys scroll it to the
// rows out of sight, and so does the pen on its lower strip.
TEST_P(Place, AMenuTallerThanTheWorkAreaIsCutToItAndScrolls) {
  Hmenu tall = createPopupMenu();
  for (int i = 0; i < 40; ++i)
    appendMenu(tall, MF_STRING, static_cast<std::uintptr_t>(500 + i), u"项目" + text::toUtf16(std::to_string(i)));
  Rect cut;
  int got = track(tall, {10, work.bottom - 1}, 0, [&] {
    cut = popupRect();
    press(VK_UP);  // wraps to the last row, which scrolls into sight
    press(VK_RETURN);
  });
  EXPECT_EQ(cut.top, work.top);
  EXPECT_EQ(cut.bottom, work.bottom);
  EXPECT_EQ(got, 539);
  // The pen: a press on the lower strip scrolls one row, so the row under
  // the same point is the next item.
  std::vector<int> chosen;
  for (int scrolls : {0, 1}) {
    chosen.push_back(track(tall, {10, work.top}, 0, [&, scrolls] {
      Rect r = popupRect();
      const Point strip{r.left + r.width() / 2, r.bottom - 3};
      for (int i = 0; i < scrolls; ++i) {
        queuePen(PenAction::Down, strip);
        queuePen(PenAction::Up, strip);
      }
      queueCall([this, r, which = tracks] {
        const Point row{r.left + r.width() / 2, r.top + r.height() / 2};
        queuePen(PenAction::Down, row);
        queuePen(PenAction::Up, row);
        queueCall([this, which] {
          if (!menuOpen() || tracks != which) return;
          ADD_FAILURE() << "the tap on a row chose nothing";
          endMenu();
        });
      });
    }));
  }
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_GE(chosen[0], 500);
  EXPECT_EQ(chosen[1], chosen[0] + 1);
  destroyMenu(tall);
}

INSTANTIATE_TEST_SUITE_P(Screens, Place, ::testing::Values(ScreenClass{240, 320, 96}, ScreenClass{480, 640, 192}),
                         [](const ::testing::TestParamInfo<ScreenClass>& i) { return std::to_string(i.param.width); });

}  // namespace
