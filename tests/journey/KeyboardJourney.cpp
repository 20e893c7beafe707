// The dictionary page by keyboard: Tab walks search box → suggestion list
// → result view → search box without typing a tab into the query; Down
// from the search box enters the list and Up from its first row goes back.
#include <gtest/gtest.h>

#include "journey/Checks.h"

namespace journey {
namespace {

// The class of the focused window, "" for none.
std::string focusedClass(Handset& h) {
  for (const WindowLine& w : h.tree())
    if (w.focused) return w.className;
  return {};
}

class KeyboardJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(KeyboardJourney, TabAndTheArrowsWalkThePage) {
  Handset h(GetParam(), "none");
  ASSERT_TRUE(h.installAndStart());
  ASSERT_TRUE(h.search("wat"));
  ASSERT_FALSE(h.items(1).empty()) << "suggestions for wat";
  const std::string entry = h.html(6002);

  ASSERT_TRUE(h.key("Down"));
  h.wait(50);
  EXPECT_EQ(focusedClass(h), "LISTBOX");
  auto rows = h.command("items 1");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "ok selected=0") << "the first row is chosen on the way in";
  ASSERT_TRUE(h.key("Up"));
  h.wait(50);
  EXPECT_EQ(focusedClass(h), "EDIT");

  // The result view taking the focus puts the list away (it gives the view
  // the page's width), so the walk ends in the search box.
  const char* ring[] = {"LISTBOX", "DISPLAYSURFACE", "EDIT"};
  for (const char* next : ring) {
    ASSERT_TRUE(h.key("Tab"));
    h.wait(50);
    EXPECT_EQ(focusedClass(h), next);
  }
  auto box = h.window("EDIT", 2);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "wat") << "no tab typed into the query";
  h.wait(300);
  EXPECT_EQ(h.html(6002), entry) << "the entry stays";
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
