// A translation typed on the translation tab goes to the reference server
// (on a loopback port, mapped through the device hosts table) and its
// answer replaces what the output box showed; the wait bar is gone once it
// is in.
#include <gtest/gtest.h>

#include "files/UsageStats.h"
#include "frame/FrameHandset.h"
#include "handlers/ServerUnderTest.h"
#include "platform/menubar.h"
#include "platform/window.h"
#include "ui/NoticePopup.h"

namespace {

using namespace platform;
using frametest::FrameHandset;

TEST(TranslationServer, TypedTextIsTranslatedWithItsBlanks) {
  lexora::test::ServerUnderTest server;
  ASSERT_NE(server.port(), 0) << "the reference server did not start";
  // Every server name must resolve before the worker connects anywhere.
  std::string hosts;
  for (const char* name : {"dict.lexora.test", "fanyi.lexora.test", "portal.lexora.test", "account.lexora.test"})
    hosts += std::string(name) + "=127.0.0.1:" + std::to_string(server.port()) + "\n";
  FrameHandset handset(480, 640, 192, hosts);
  ASSERT_TRUE(handset.started());
  lexora::Frame& frame = handset.frame();
  handset.tapCentre(frame.tab(1).window());
  lexora::TranslationPage& page = frame.translationPage();
  page.output().setText(u"earlier");
  const int before = lexora::programStats().snapshot().translationsTotal;

  // A failure popup would wait for a soft key: close it, so that the test
  // fails instead of waiting.
  bool failurePopup = false;
  frametest::runAt(600000, [&] {
    failurePopup = lexora::noticePopup().isOpen();
    if (failurePopup) menubar::chooseCommand(32876);
  });
  queueText(u"  apple  ");
  pumpPending();
  handset.tapCentre(page.button().window());
  ASSERT_TRUE(handset.pumpUntil([&] { return getWindowText(page.output().edit()) != u"earlier"; }));
  EXPECT_EQ(getWindowText(page.output().edit()), u"  苹果  ");
  EXPECT_EQ(lexora::programStats().snapshot().translationsTotal, before + 1);
  EXPECT_TRUE(handset.pumpUntil([&] { return !frame.waitBar().shown(); }));
  handset.screenshot("translation-online-480x640");

  // A second translation replaces the first entirely.
  page.input().setText(u"banana");
  handset.tapCentre(page.button().window());
  ASSERT_TRUE(handset.pumpUntil([&] { return getWindowText(page.output().edit()) == u"香蕉"; }));
  EXPECT_FALSE(failurePopup);
}

}  // namespace
