// Screens of the controls as the user sees them on a 480 x 640 handset at
// 192 dpi: an edit box with Chinese text and a selection, a list box with
// its scroll bar, an open popup menu and a message box. The pictures go to
// the build folder (screens/) for a look by eye; the checks here are the
// ones a user would notice first.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/controls.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "support/HeadlessHandset.h"

using namespace platform;
using namespace platform::controls;

namespace {

// The fill expected behind selected text. countColour compares exactly, so this has to match the
// painted colour to the last bit.
constexpr gdi::Color kHighlight = gdi::rgb(49, 106, 197);

// One page window on a fresh handset for each test. Tests put controls on it through child(), let
// the painting run, and save the result with shot().
class Screens : public ::testing::Test {
protected:
  void SetUp() override {
    // The handset comes first, as the class and the window below need an open screen.
    ASSERT_TRUE(lexora::test::openHeadlessHandset(lexora::test::kBigScreen));
    ASSERT_TRUE(registerClass({.name = "page", .proc = defWindowProc, .background = 0xECF4FD}));
    page = createWindow({.className = "page", .text = u"Lexora词典", .style = WS_VISIBLE});
    dir = std::filesystem::path(LEXORA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    lexora::test::closeHeadlessHandset();
  }
  // The rectangle is relative to the page. Each child gets the same id 6003, so tests tell them
  // apart by handle.
  Hwnd child(const char* cls, std::uint32_t style, Rect r, std::u16string text = u"") {
    return createWindow({.className = cls, .text = std::move(text), .style = WS_CHILD | WS_VISIBLE | style,
                         .rect = r, .parent = page, .id = 6003});
  }
  std::string shot(const char* name) {
    std::string path = (dir / name).string();
    EXPECT_TRUE(display::screenshot(path));
    return path;
  }
  // Takes screen coordinates, as getWindowRect gives them, with right and bottom left out. Blended
  // pixels at the edges of glyphs do not match and are not counted.
  static int countColour(Rect screenRect, gdi::Color c) {
    int n = 0;
    for (int y = screenRect.top; y < screenRect.bottom; ++y)
      for (int x = screenRect.left; x < screenRect.right; ++x) n += display::screen()->pixel(x, y) == c;
    return n;
  }
  Hwnd page{};
  std::filesystem::path dir;
};

TEST_F(Screens, EditWithChineseTextAndASelectionAndAListWithItsBar) {
  Hwnd edit = child(kEditClass, ES_MULTILINE | WS_VSCROLL | WS_BORDER, {12, 12, 468, 200},
                    u"我正在使用Lexora词典手机版，感觉不错，你也试试吧\r\n地址:\r\nhttp://m.lexora.test/client/dict?vendor=f");
  setFocus(edit);
  // Characters 5 up to but not including 14: five Chinese characters come before "Lexora", so the
  // selection is "Lexora词典手".
  sendMessage(edit, EM_SETSEL, 5, 14);
  Hwnd list = child(kListBoxClass, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL, {12, 220, 300, 420});
  for (const char16_t* w : {u"dictionary", u"dictate", u"dictation", u"dictator", u"diction", u"词典", u"dictum",
                            u"did", u"die", u"diet", u"differ", u"difference"})
    sendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(w));
  // Row 5, counted from 0, is 词典, so the picture shows a selected row with Chinese text.
  sendMessage(list, LB_SETCURSEL, 5, 0);
  // Runs what is waiting, the painting included, before the picture is taken.
  pumpFor(0);
  shot("edit_and_list.png");
  EXPECT_GT(countColour(getWindowRect(edit), kHighlight), 200) << "the selection shows";
  Rect bar = getWindowRect(list);
  // Narrows the list's rectangle to the strip at its right edge that holds the bar, so the rows
  // cannot add to the count.
  bar.left = bar.right - scrollBarWidth();
  EXPECT_GT(countColour(bar, gdi::rgb(150, 166, 188)), 100) << "the thumb shows";
}

TEST_F(Screens, OpenPopupMenu) {
  menu::Hmenu m = menu::createPopupMenu();
  menu::appendMenu(m, menu::MF_STRING, 1, u"复制");
  menu::appendMenu(m, menu::MF_STRING | menu::MF_GRAYED, 2, u"粘贴");
  menu::appendMenu(m, menu::MF_STRING, 5, u"删除");
  menu::appendMenu(m, menu::MF_STRING, 6, u"清空");
  menu::appendMenu(m, menu::MF_SEPARATOR, 0);
  menu::appendMenu(m, menu::MF_STRING | menu::MF_CHECKED, 3, u"全选");
  menu::appendMenu(m, menu::MF_SEPARATOR, 0);
  menu::appendMenu(m, menu::MF_STRING, 7, u"撤销");
  menu::Hmenu more = menu::createPopupMenu();
  menu::appendMenu(more, menu::MF_STRING, 8, u"关于");
  menu::appendMenu(m, menu::MF_POPUP, static_cast<std::uintptr_t>(more), u"更多");
  menu::appendMenu(m, menu::MF_STRING, 4, u"通过短信发送");
  // trackPopupMenu does not return while the menu is open, so the work is queued beforehand and
  // runs inside its loop. The inner call is queued after the two keys and therefore takes the
  // picture once both have been handled. Its endMenu lets trackPopupMenu return; without it the
  // test would hang.
  queueCall([this] {
    queueKey(VK_DOWN, true);
    queueKey(VK_DOWN, true);
    queueCall([this] {
      pumpFor(0);
      shot("popup_menu.png");
      menu::endMenu();
    });
  });
  menu::trackPopupMenu(m, menu::TPM_RETURNCMD, 100, 150, page);
  menu::destroyMenu(m);
}

TEST_F(Screens, MessageBox) {
  // messageBox blocks as well, so the picture and the Escape are queued first. Escape comes after
  // the picture because it closes the box, and it counts as No.
  queueCall([this] {
    pumpFor(0);
    shot("message_box.png");
    queueKey(VK_ESCAPE, true, 0x1B);
  });
  EXPECT_EQ(dialog::messageBox(page, u"您是否确定要清空流量统计？", u"请确认", dialog::MB_YESNO), dialog::IDNO);
}

}  // namespace
