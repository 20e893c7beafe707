// The search answer handler: what it counts, which renderer operation the
// kind chooses, and the page copy the result view receives.
#include "HandlersFixture.h"
#include "dictionary/SearchReplyHandler.h"
#include "platform/text.h"
#include "ui/HtmlView.h"

namespace lexora::test {
namespace {

const std::string kAppleReply =
    "<lexordict><return-phrase>apple</return-phrase><custom-translation><translation><content>n. 苹果"
    "</content></translation></custom-translation><example-sentences><sentence-pair><sentence>I like an apple."
    "</sentence><sentence-translation>我喜欢苹果。</sentence-translation></sentence-pair><sentence-count>5"
    "</sentence-count></example-sentences></lexordict>";
const std::string kMoreReply =
    "<lexordict><original-query>lj:apple</original-query><example-sentences><sentence-pair><sentence>"
    "The apple is red.</sentence><sentence-translation>这个苹果是红的。</sentence-translation></sentence-pair>"
    "</example-sentences></lexordict>";

class SearchReplyTest : public HandlersTest {
protected:
  void SetUp() override {
    HandlersTest::SetUp();
    ASSERT_TRUE(renderer_.loadTemplate(platform::text::toUtf16(LEXORA_SOURCE_DIR "/data/template.htm")));
    view_ = makeWindow();
    handler_.setCallbackWindow(view_);
  }
  std::string lastPage() {
    platform::pumpPending();
    const auto pages = received(UM_PAGE_READY);
    return pages.empty() ? std::string() : pages.back().page;
  }
  PageRenderer renderer_;
  UsageStats stats_;
  SearchReplyHandler handler_{renderer_, stats_};
  platform::Hwnd view_{};
};

TEST_F(SearchReplyTest, CountsEveryAnswerAndForcedOnesWithoutLocalHits) {
  handler_.setLocalHits(false);
  deliver(handler_, httpAnswer(kAppleReply));
  handler_.setLocalHits(true);
  deliver(handler_, httpAnswer(kAppleReply));
  handler_.setCallbackWindow(platform::kNoWindow);  // counted, not rendered
  deliver(handler_, httpAnswer("garbage"));
  const auto s = stats_.snapshot();
  EXPECT_EQ(s.networkQueryTotal, 3);
  EXPECT_EQ(s.networkQueriesTotal, 3);
  EXPECT_EQ(s.networkQueryForced, 1);
  platform::pumpPending();
  EXPECT_EQ(received(UM_PAGE_READY).size(), 2u);
}

TEST_F(SearchReplyTest, FoundAndNotFoundPagesReachTheView) {
  deliver(handler_, httpAnswer(kAppleReply));
  const std::string page = lastPage();
  EXPECT_NE(page.find("apple"), std::string::npos);
  EXPECT_NE(page.find("I like an apple."), std::string::npos);
  EXPECT_EQ(page, renderer_.pageHtml()) << "the copy is the page just rendered";

  for (const std::string& body : {std::string("<lexordict><original-query>zzz</original-query></lexordict>"),
                                  std::string("<html>502 Bad Gateway</html>"), std::string()}) {
    deliver(handler_, httpAnswer(body));
    EXPECT_EQ(lastPage(), PageRenderer::notFoundPage()) << body;
  }
}

// The patched page goes out as the page on show grown, so that the view
// keeps the reader's place; a search answer is a new page.
TEST_F(SearchReplyTest, MoreSentencesPatchTheCurrentPage) {
  deliver(handler_, httpAnswer(kAppleReply));
  handler_.setKind(SearchReplyHandler::kMoreSentences);
  deliver(handler_, httpAnswer(kMoreReply));
  const std::string page = lastPage();
  const auto pages = received(UM_PAGE_READY);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lParam, 0);
  EXPECT_EQ(pages[1].lParam, PAGE_GROWN);
  EXPECT_NE(page.find("<span class=\"phrase\">apple</span>"), std::string::npos) << "still the entry of apple";
  EXPECT_NE(page.find("The apple is red."), std::string::npos);
  EXPECT_EQ(page.find("I like an apple."), std::string::npos);
  EXPECT_EQ(page.find("更多例句"), std::string::npos) << "no further sentences announced";
}

// The page sets the kind before it queues; an answer already on its way
// when the kind changes is still rendered as the search it was.
TEST_F(SearchReplyTest, KindIsTakenWhenTheRequestStarts) {
  const std::string answer = httpAnswer(kAppleReply);
  handler_.setKind(SearchReplyHandler::kSearch);
  handler_.reset();  // the worker starts the search
  handler_.setKind(SearchReplyHandler::kMoreSentences);  // the page queues more sentences meanwhile
  handler_.onData(answer.data(), static_cast<int>(answer.size()));
  ASSERT_TRUE(handler_.complete());
  handler_.onComplete();
  EXPECT_NE(lastPage().find("I like an apple."), std::string::npos);
  EXPECT_EQ(handler_.kind(), SearchReplyHandler::kMoreSentences);
}

// A view closed while its page is on the way: the page goes with the
// dropped message. In the sanitizer build the leak check at the end of the
// test's process fails the test when the page is left behind.
TEST_F(SearchReplyTest, PageForAViewGoneBeforeItArrivesIsFreed) {
  deliver(handler_, httpAnswer(kAppleReply));
  platform::destroyWindow(view_);
  platform::pumpPending();
  EXPECT_TRUE(received(UM_PAGE_READY).empty());
}

}  // namespace
}  // namespace lexora::test
