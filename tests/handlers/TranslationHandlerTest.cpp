// The translation answer and the blank check before a translation is sent.
#include "HandlersFixture.h"
#include "net/TranslationHandler.h"

namespace lexora::test {
namespace {

class TranslationTest : public HandlersTest {};

TEST_F(TranslationTest, ResultBoxShowsTheTranslationOnlyFromTheRightAnswer) {
  struct Case {
    const char* name;
    std::string body;
    const char16_t* shown;  // the box's text afterwards
  } cases[] = {
      {"translation", "<response><translation>你好 世界</translation></response>", u"你好 世界"},
      {"empty translation", "<response><translation/></response>", u""},
      {"other root", "<reply><translation>x</translation></reply>", u"before"},
      {"no translation child", "<response><text>x</text></response>", u"before"},
      {"not xml", "Internal Server Error", u"before"},
      {"truncated UTF-8 at the end", "<response><translation>\xe4\xbd", u"before"},
      {"nested beyond any answer", std::string(5000, '<'), u"before"},
      {"empty body", "", u"before"},
  };
  for (const Case& c : cases) {
    const platform::Hwnd box = makeWindow();
    // The preset text tells an untouched box from one that was emptied: an empty translation
    // element ends as "", an empty body leaves "before".
    platform::setWindowText(box, u"before");
    // Fresh counters for each case let the checks below expect exactly 1, whether or not the body
    // could be used.
    UsageStats stats;
    TranslationHandler handler(stats);
    handler.setCallbackWindow(box);
    deliver(handler, httpAnswer(c.body));
    platform::pumpPending();
    EXPECT_EQ(platform::getWindowText(box), c.shown) << c.name;
    EXPECT_EQ(stats.snapshot().translate, 1) << c.name;
    EXPECT_EQ(stats.snapshot().translationsTotal, 1) << c.name;
  }
}

// Spaces, tabs, line feeds and CR LF pairs count as blank. A carriage return without a line feed
// right after it does not: in "\r\r\n" the first one is followed by another "\r", so the text is
// not blank. The ideographic space U+3000 is not blank either.
TEST_F(TranslationTest, BlankInputIsNotSent) {
  struct Case {
    const char16_t* input;
    bool blank;
  } cases[] = {
      {u"", true},          {u"  \t ", true},     {u"\r\n\n \t", true},   {u"\r", false},
      {u" hello ", false},  {u"\u3000", false},   {u"a", false},          {u"\r\r\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslationHandler::isBlank(c.input), c.blank);
}

}  // namespace
}  // namespace lexora::test
