// The translation page's layout on both screens and its blank check, in
// the started program (no server: a request that goes out fails quietly).
#include <gtest/gtest.h>

#include <tuple>

#include "files/ProgramValues.h"
#include "files/UsageStats.h"
#include "frame/FrameHandset.h"
#include "platform/window.h"

namespace {

using namespace platform;
using frametest::FrameHandset;

TEST(TranslationPage, BoxesAndButtonShareThePage) {
  struct Case {
    Rect client;
    int unit;
    Rect input, output, button;
  };
  // U = 19 and U = 38 make the band 22 and 44 pixels high.
  const Case cases[] = {
      {{0, 0, 240, 200}, 19, {6, 6, 234, 87}, {6, 113, 234, 194}, {152, 89, 210, 111}},
      {{0, 0, 480, 500}, 38, {6, 6, 474, 226}, {6, 274, 474, 494}, {336, 228, 450, 272}},
  };
  for (const Case& c : cases) {
    auto p = lexora::TranslationPage::placesFor(c.client, c.unit);
    EXPECT_EQ(p.input, c.input);
    EXPECT_EQ(p.output, c.output);
    EXPECT_EQ(p.button, c.button);
  }
}

TEST(TranslationPage, BlankInputSendsNothing) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  lexora::TranslationPage& page = handset.frame().translationPage();
  for (const char16_t* blank : {u"", u"  \t ", u"\r\n\n\t"}) {
    page.input().setText(blank);
    EXPECT_FALSE(page.translate());
  }
  // A lone CR is not blank, and blanks around a word go with it.
  for (const char16_t* text : {u"\r", u" hello "}) {
    page.input().setText(text);
    EXPECT_TRUE(page.translate());
  }
}

TEST(TranslationPage, ShowsOnBothScreens) {
  for (auto [w, h, dpi] : {std::tuple{240, 320, 96}, std::tuple{480, 640, 192}}) {
    FrameHandset handset(w, h, dpi);
    ASSERT_TRUE(handset.started());
    lexora::Frame& frame = handset.frame();
    handset.tapCentre(frame.tab(1).window());
    lexora::TranslationPage& page = frame.translationPage();
    queueText(u"I like apples.");
    pumpPending();
    page.output().setText(u"我 喜欢 苹果.");
    pumpPending();
    const int u = lexora::programValues().textHeight + lexora::programValues().spacing;
    auto p = lexora::TranslationPage::placesFor(getClientRect(page.window()), u);
    EXPECT_EQ(getParentRect(page.button().window()), p.button);
    EXPECT_EQ(getParentRect(page.input().container()), p.input);
    handset.screenshot("translation-" + std::to_string(w) + "x" + std::to_string(h));
  }
}

}  // namespace
