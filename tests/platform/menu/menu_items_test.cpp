// Popup menus as data: building, finding items by position and by command,
// enabling, checking, renaming, deleting, and menus from resources.
#include <gtest/gtest.h>

#include "platform/menu.h"
#include "platform/resource.h"

using namespace platform;
using namespace platform::menu;

namespace {

// Builds menus in memory and checks them through the query calls, with no window and no tracking.
// The fixture's menu has three rows: a command, a separator and a submenu that holds one command.
// Tests address items either by position, which counts one level only, or by command, which also
// searches submenus, and then read the result back. A submenu belongs to the menu it was attached
// to, so its handle dies with its item.
class Items : public ::testing::Test {
protected:
  void SetUp() override {
    m = createPopupMenu();
    sub = createPopupMenu();
    ASSERT_TRUE(appendMenu(sub, MF_STRING, 32778, u"推荐给好友"));
    ASSERT_TRUE(appendMenu(m, MF_STRING, 32858, u"查看"));
    ASSERT_TRUE(appendMenu(m, MF_SEPARATOR, 0));
    // With MF_POPUP the number is the submenu's handle, not a command.
    ASSERT_TRUE(appendMenu(m, MF_POPUP, static_cast<std::uintptr_t>(sub), u"更多"));
  }
  // Only the outer menu is destroyed here, because sub was handed over to it.
  void TearDown() override { destroyMenu(m); }
  Hmenu m{}, sub{};
};

TEST_F(Items, PositionsCommandsAndSubmenus) {
  EXPECT_EQ(getMenuItemCount(m), 3);
  EXPECT_EQ(getMenuItemID(m, 0), 32858);
  EXPECT_EQ(getMenuItemID(m, 1), 0) << "separator";
  // -1 stands both for a submenu row and for a position past the end, as the next check shows.
  EXPECT_EQ(getMenuItemID(m, 2), -1) << "submenu";
  EXPECT_EQ(getMenuItemID(m, 3), -1);
  EXPECT_EQ(getSubMenu(m, 2), sub);
  EXPECT_EQ(getMenuString(m, 32778, MF_BYCOMMAND), u"推荐给好友") << "commands are found in submenus";
  EXPECT_EQ(getMenuState(m, 2, MF_BYPOSITION), MF_POPUP);
  // Not found needs its own value, since 0 is the valid state of a plain enabled item.
  EXPECT_EQ(getMenuState(m, 4242, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(Items, EnableAndCheckReturnThePreviousState) {
  EXPECT_EQ(enableMenuItem(m, 32858, MF_BYCOMMAND | MF_GRAYED), 0);
  // The return value is the state before the call, so enabling the item reports the grey set one
  // line earlier.
  EXPECT_EQ(enableMenuItem(m, 0, MF_BYPOSITION | MF_ENABLED), static_cast<int>(MF_GRAYED));
  // Without MF_BYPOSITION the number is a command; it is found through m although the item sits in
  // sub, where the next line reads the change.
  EXPECT_EQ(enableMenuItem(m, 32778, MF_GRAYED), 0);
  EXPECT_EQ(getMenuState(sub, 0, MF_BYPOSITION), MF_GRAYED);
  EXPECT_EQ(checkMenuItem(m, 32858, MF_CHECKED), 0);
  EXPECT_EQ(checkMenuItem(m, 32858, MF_UNCHECKED), static_cast<int>(MF_CHECKED));
  EXPECT_EQ(enableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED), 0) << "a separator is an item too";
  EXPECT_EQ(enableMenuItem(m, 9, MF_BYPOSITION), -1);
  EXPECT_EQ(checkMenuItem(m, 1234, MF_CHECKED), -1);
}

// Changing a text the way the wordbook page does it: delete at the
// position, insert the new text with the same command there.
TEST_F(Items, DeleteAndInsertByPositionKeepTheOrder) {
  ASSERT_TRUE(deleteMenu(m, 0, MF_BYPOSITION));
  ASSERT_TRUE(insertMenu(m, 0, MF_BYPOSITION | MF_STRING, 32858, u"显示释义"));
  EXPECT_EQ(getMenuString(m, 0, MF_BYPOSITION), u"显示释义");
  EXPECT_EQ(getMenuItemID(m, 0), 32858);
  // By command, the new item goes in front of the one named, so it takes position 0 and the
  // renamed item moves to 1.
  ASSERT_TRUE(insertMenu(m, 32858, MF_BYCOMMAND | MF_STRING, 1, u"before"));
  EXPECT_EQ(getMenuItemID(m, 0), 1);
  // A position past the end appends instead of failing.
  ASSERT_TRUE(insertMenu(m, 999, MF_BYPOSITION | MF_STRING, 2, u"end"));
  EXPECT_EQ(getMenuItemID(m, getMenuItemCount(m) - 1), 2);
  ASSERT_TRUE(setMenuItemText(m, 2, MF_BYCOMMAND, u"renamed"));
  EXPECT_EQ(getMenuString(m, 2, MF_BYCOMMAND), u"renamed");
  // The rows are now 1, 32858, the separator, the submenu and 2, which puts the submenu at
  // position 3.
  ASSERT_TRUE(deleteMenu(m, 3, MF_BYPOSITION));  // the submenu
  EXPECT_FALSE(isMenu(sub)) << "deleting a submenu item destroys the submenu";
  EXPECT_FALSE(deleteMenu(m, 42, MF_BYPOSITION));
}

TEST_F(Items, BadArgumentsAndLimitsFailCleanly) {
  EXPECT_FALSE(appendMenu(m, MF_POPUP, 999999, u"no such submenu"));
  // A menu inside itself would make the search through submenus endless.
  EXPECT_FALSE(appendMenu(m, MF_POPUP, static_cast<std::uintptr_t>(m), u"itself"));
  EXPECT_FALSE(appendMenu(kNoMenu, MF_STRING, 1, u"x"));
  Hmenu big = createPopupMenu();
  for (std::size_t i = 0; i < kMaxMenuItems; ++i) ASSERT_TRUE(appendMenu(big, MF_STRING, i + 1, u"x"));
  EXPECT_FALSE(appendMenu(big, MF_STRING, 9999, u"one too many"));
  // Text that is too long is cut to kMaxItemText, not refused.
  ASSERT_TRUE(appendMenu(sub, MF_STRING, 5, std::u16string(kMaxItemText * 2, u'y')));
  EXPECT_EQ(getMenuString(sub, 5, MF_BYCOMMAND).size(), kMaxItemText);
  destroyMenu(big);
  // The handle is dead after the first call, so a second destroy reports failure.
  EXPECT_FALSE(destroyMenu(big));
}

TEST(MenuResource, LoadsItemsSeparatorsGreyedAndSubmenus) {
  // An entry with nested items becomes a submenu row; registration has to come before loadMenu,
  // which looks the menu up by its id.
  resource::registerMenu({.id = 9152,
                          .items = {{.command = 32858, .text = u"查看", .grayed = true},
                                    {.separator = true},
                                    {.text = u"更多", .items = {{.command = 32774, .text = u"关于"}}}}});
  Hmenu m = loadMenu(9152);
  ASSERT_TRUE(isMenu(m));
  EXPECT_EQ(getMenuState(m, 0, MF_BYPOSITION), MF_GRAYED);
  EXPECT_EQ(getMenuState(m, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(getMenuItemID(getSubMenu(m, 2), 0), 32774);
  EXPECT_EQ(loadMenu(424242), kNoMenu);
  destroyMenu(m);
}

}  // namespace
