// Hand-over to the handset's browser and message editor: what reaches them
// is exactly what the program meant, whatever the text holds, and the
// browser gets nothing but web addresses.
#include <gtest/gtest.h>

#include "frame/FrameHandset.h"
#include "net/Browser.h"
#include "platform/controls.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "ui/TextMenu.h"

namespace {

using namespace platform;
using frametest::FrameHandset;

// Sends texts and addresses to the handset's other programs and checks what arrived there. The
// message cases read numbered outbox files, with message 1 in 0001.txt, while the browser cases
// look at the launches the shell recorded. Both routes go through a command line, so the tests
// split it again with splitCommandLine and compare whole arguments. Each test starts its own
// FrameHandset first, and the message numbers count up within it.
std::string outboxMessage(const FrameHandset& handset, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/outbox/%04d.txt", number);
  return frametest::readFile(handset.deviceFolder() + name);
}

TEST(TextMessage, TheRecommendationReachesTheOutboxExactly) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  handset.menuCommand(32778);  // "推荐给好友"
  EXPECT_EQ(outboxMessage(handset, 1),
            "To: \n\n我正在使用Lexora词典手机版，感觉不错，你也试试吧\r\n地址:\r\n"
            "http://portal.lexora.test/client/dict?vendor=f");
}

// The text menu's "通过短信发送" hands the box's text to the message editor.
TEST(TextMessage, TheTextMenuSendsTheBoxAsAMessage) {
  FrameHandset handset(480, 640, 192);
  ASSERT_TRUE(handset.started());
  lexora::TranslationPage& page = handset.frame().translationPage();
  page.input().setText(u"say \"hello\" now");
  // Selects units 4 to 10, the quoted word with its quotes. The whole text is expected in the
  // outbox all the same, so the selection must not narrow what is sent.
  sendMessage(page.input().edit(), controls::EM_SETSEL, 4, 11);
  ASSERT_TRUE(lexora::runCommonTextCommand(page.input().edit(), lexora::TEXT_SEND_SMS));
  EXPECT_EQ(outboxMessage(handset, 1), "To: \n\nsay \"hello\" now");
}

TEST(TextMessage, BodiesSurviveTheHandsetsCommandLineRules) {
  FrameHandset handset(240, 320, 96);
  ASSERT_TRUE(handset.started());
  const char16_t* bodies[] = {
      u"plain",
      u"two  spaces and\ta tab",
      u"say \"hi\"",
      u"a\\\"b",              // backslash before a quote
      u"ends with a backslash\\",
      u"C:\\path\\file",      // backslashes not before a quote
      u"\\\\\"",              // two backslashes and a quote
      u"\"\"",                // two quotes
      u"line\r\nbreak",
      u"",
      u"单词 \"引号\" \\",
  };
  int number = 0;
  for (const char16_t* body : bodies) {
    const std::string utf8 = text::toUtf8(body);
    SCOPED_TRACE(utf8);
    auto args = process::splitCommandLine(text::toUtf8(lexora::textMessageCommandLine(body)));
    // The empty argument after "-to" has to survive the split; if it were dropped, "-body" would
    // be taken for the recipient.
    const std::vector<std::string> expected = {"-service", "SMS", "-to", "", "-body", utf8};
    EXPECT_EQ(args, expected);
    ASSERT_TRUE(lexora::sendAsTextMessage(body));
    // Every body adds one outbox file, the empty one included, so the number goes up on each pass.
    EXPECT_EQ(outboxMessage(handset, ++number), "To: \n\n" + utf8);
  }
}

TEST(Browser, OnlyWebAddressesGoAndThePortalBecomesTheMobilePortal) {
  struct Case {
    const char16_t* address;
    const char* opened;  // the browser's one argument; nullptr when refused
  };
  // Only the first occurrence of the portal's name is replaced, even when it stands in the path.
  // The scheme is matched without regard to case and passed on as written, while a leading space
  // or a line break gets the address refused.
  const Case cases[] = {
      {u"http://portal.lexora.test/news?id=1", "http://m.lexora.test/news?id=1"},
      {u"HTTPS://www.lexora.test/a b", "HTTPS://www.lexora.test/a b"},
      {u"http://x.test/portal.lexora.test/portal.lexora.test", "http://x.test/m.lexora.test/portal.lexora.test"},
      {u"http://x.test/\"quoted\"", "http://x.test/\"quoted\""},
      {u"javascript:alert(1)", nullptr},
      {u"file:///etc/passwd", nullptr},
      {u"ftp://portal.lexora.test/", nullptr},
      {u" http://x.test/", nullptr},
      {u"http://x.test/\r\nHost: y", nullptr},
      {u"", nullptr},
  };
  FrameHandset handset(240, 320, 96);
  ASSERT_TRUE(handset.started());
  for (const Case& c : cases) {
    SCOPED_TRACE(text::toUtf8(c.address));
    // Forgets the launch of the previous address, so the counts below belong to this one alone.
    shell::resetShell();
    shell::setBrowserProgram("");
    EXPECT_EQ(lexora::openInBrowser(c.address), c.opened != nullptr);
    if (!c.opened) {
      EXPECT_TRUE(shell::launches().empty());
      continue;
    }
    ASSERT_EQ(shell::launches().size(), 1u);
    EXPECT_EQ(shell::launches()[0].program, "iexplore.exe");
    EXPECT_EQ(process::splitCommandLine(shell::launches()[0].commandLine), std::vector<std::string>{c.opened});
  }
}

TEST(Browser, AServerAddressIsCutTo128Units) {
  FrameHandset handset(240, 320, 96);
  ASSERT_TRUE(handset.started());
  const std::string address = "http://portal.lexora.test/" + std::string(200, 'a');
  ASSERT_TRUE(lexora::openInBrowserUtf8(address));
  ASSERT_EQ(shell::launches().size(), 1u);
  const auto args = process::splitCommandLine(shell::launches()[0].commandLine);
  ASSERT_EQ(args.size(), 1u);
  // The cut comes before the portal's name is replaced: the original prefix has 26 units, which
  // leaves 102 letters of the 200. The shorter host then brings the opened address down to 123.
  EXPECT_EQ(args[0], "http://m.lexora.test/" + std::string(128 - 26, 'a'));
}

}  // namespace
