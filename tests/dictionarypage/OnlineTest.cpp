// The dictionary page online, against the reference server on loopback:
// the online search of the typed word (found and not found) with the
// history it fills, more sentences once per page, pronunciations with
// their cache, a refused playback, and the daily page update after the
// first connection. Playback goes to the platform player's silent sink.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <filesystem>

#include "PageHarness.h"
#include "ServerProcess.h"
#include "dictionary/PronunciationPlayer.h"
#include "files/UsageStats.h"
#include "net/NetworkWorker.h"
#include "net/ServerSlot.h"
#include "platform/controls.h"
#include "platform/text.h"
#include "platform/window.h"
#include "render/PageRenderer.h"
#include "ui/UiMessages.h"

namespace lexora::test {
namespace {

using namespace platform;

NetworkWorker::Options workerOptions() {
  NetworkWorker::Options o = NetworkWorker::defaultOptions();
  o.idlePoll = std::chrono::milliseconds(20);
  o.receiveTimeout = o.sendTimeout = o.connectTimeout = std::chrono::seconds(20);
  o.stopWait = std::chrono::seconds(10);
  return o;
}

// A player whose Repeat preference stays on: every playback is refused.
// (The preference itself lives in the registry; this stands in for a
// registry that cannot be changed.)
class RefusingPlayer : public PronunciationPlayer {
public:
  RefusingPlayer() : PronunciationPlayer(Output::Silent) {}

protected:
  bool mayPlay() const override { return false; }
};

class OnlinePageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(server.port(), 0) << "the reference server did not start";
    server.mapHosts();
    page.requests().setPlayer(&player);
    worker.setStatusWindow(handset.frame());
    page.setNetworkWorker(&worker);
    answersShown() = 0;
    programStats().increment(StatCounter::Translate);
    pageProc() = setWindowProc(page.window(), &OnlinePageTest::countingProc);
    ASSERT_EQ(worker.start(), 1);
  }
  void TearDown() override { worker.stop(); }

  UsageStats::Snapshot stats() const { return programStats().snapshot(); }

  // The worker holds one waiting request, and the day's page update that
  // the first connection sends queues its file downloads from the worker:
  // a test request waits until that chain has ended, so neither replaces
  // the other. The answer resets the reported counters (the translation
  // count set up before is the sign), then the step rests at -1 or 2.
  void waitForPageUpdate() {
    if (stats().pageUpdateDay != 20) return;
    ASSERT_TRUE(PageHarness::waitUntil([&] {
      int step = page.requests().pageUpdateHandler().step();
      return stats().translate == 0 && (step == -1 || step == 2);
    }));
    letWorkerRun();
  }

  // Types a word and asks for it online with Enter; waits for the answer.
  void searchOnline(std::u16string_view word) {
    waitForPageUpdate();
    const int before = stats().networkQueriesTotal;
    handset.retype(word);
    queueKey(VK_RETURN, true, u'\r');
    queueKey(VK_RETURN, false);
    ASSERT_TRUE(PageHarness::waitUntil([&] { return stats().networkQueriesTotal > before; }));
    waitForAnswersShown(before + 1);
  }
  // The answers the view showed so far (found or not), seen on their way
  // to the page window.
  static int& answersShown() {
    static int shown = 0;
    return shown;
  }
  static WndProc& pageProc() {
    static WndProc proc = nullptr;
    return proc;
  }
  static LResult countingProc(Hwnd w, std::uint32_t msg, WParam wParam, LParam lParam) {
    if (msg == UM_PAGE_SHOWN || msg == UM_PAGE_NOT_FOUND) ++answersShown();
    return callWindowProc(pageProc(), w, msg, wParam, lParam);
  }
  static void waitForAnswersShown(int n) {
    ASSERT_TRUE(PageHarness::waitUntil([&] { return answersShown() >= n; }));
  }
  // Lets the worker carry anything it was given (it looks every 20 ms).
  static void letWorkerRun() {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    PageHarness::waitUntil([&] { return std::chrono::steady_clock::now() > until; });
  }
  void link(int code, const char16_t* argument = nullptr) {
    sendMessage(page.window(), UM_LINK_COMMAND, static_cast<WParam>(code), reinterpret_cast<LParam>(argument));
  }

  ServerProcess server;
  PageHarness handset{Screen::Big};
  DictionaryPage& page = handset.page();
  PronunciationPlayer player{PronunciationPlayer::Output::Silent};
  NetworkWorker worker{workerOptions()};
};

TEST_F(OnlinePageTest, FoundEntriesFillTheHistoryAndEnableBack) {
  searchOnline(u"abandon");
  ASSERT_EQ(page.history().entries().size(), 1u);
  EXPECT_EQ(page.history().entries()[0].word, u"abandon");
  EXPECT_NE(handset.shownPage().find("abandon"), std::string::npos);
  EXPECT_FALSE(isWindowEnabled(page.backButton().window()));  // the one entry is on display
  EXPECT_EQ(page.refocusTarget(), page.searchBox().edit());
  // The first connection of the run sent the day's page update.
  EXPECT_TRUE(PageHarness::waitUntil([] { return programStats().snapshot().pageUpdateDay == 20; }));

  searchOnline(u"able");
  ASSERT_EQ(page.history().entries().size(), 2u);
  EXPECT_TRUE(isWindowEnabled(page.backButton().window()));
  EXPECT_FALSE(isWindowEnabled(page.forwardButton().window()));
  handset.screenshot("online-entry-big");

  PageHarness::tapCentre(page.backButton().window());
  PageHarness::settle();
  EXPECT_EQ(handset.boxText(), u"abandon");
  EXPECT_EQ(text::toUtf16(handset.shownPage()).find(u"abandon") != std::u16string::npos, true);
  EXPECT_TRUE(isWindowEnabled(page.forwardButton().window()));
}

TEST_F(OnlinePageTest, EnterBeforeTheTypingPauseKeepsTheOnlineEntry) {
  waitForPageUpdate();
  handset.retype(u"");
  setFocus(page.searchBox().edit());
  queueText(u"abandon");
  pumpFor(0);  // Enter comes before the box has settled
  const int before = stats().networkQueriesTotal;
  const int shown = answersShown();
  queueKey(VK_RETURN, true, u'\r');
  queueKey(VK_RETURN, false);
  ASSERT_TRUE(PageHarness::waitUntil([&] { return stats().networkQueriesTotal > before; }));
  waitForAnswersShown(shown + 1);
  const std::string online = handset.shownPage();
  handset.settle();  // the box settles on the same text now
  EXPECT_EQ(handset.shownPage(), online) << "the offline entry replaced the online one";
  EXPECT_GT(sendMessage(page.suggestionList().list(), platform::controls::LB_GETCOUNT, 0, 0), 0)
      << "the suggestions still follow the text";
}

TEST_F(OnlinePageTest, NotFoundPageLeavesTheHistoryAlone) {
  searchOnline(u"qzxqzx");
  EXPECT_NE(handset.shownPage().find("无法找到您查找的单词或短语"), std::string::npos);
  EXPECT_TRUE(page.history().entries().empty());
  EXPECT_FALSE(isWindowEnabled(page.backButton().window()));
}

TEST_F(OnlinePageTest, MoreSentencesOncePerShownPage) {
  searchOnline(u"able");
  searchOnline(u"abandon");
  const int afterSearch = stats().networkQueriesTotal;
  waitForPageUpdate();
  link(MoreSentences);
  ASSERT_TRUE(PageHarness::waitUntil([&] { return stats().networkQueriesTotal == afterSearch + 1; }));
  waitForAnswersShown(3);
  link(MoreSentences);  // the page shows more sentences already
  letWorkerRun();
  EXPECT_EQ(stats().networkQueriesTotal, afterSearch + 1);

  // A page from the history takes more sentences again.
  PageHarness::tapCentre(page.backButton().window());
  PageHarness::settle();
  ASSERT_EQ(handset.boxText(), u"able");
  link(MoreSentences);
  EXPECT_TRUE(PageHarness::waitUntil([&] { return stats().networkQueriesTotal == afterSearch + 2; }));
}

// Each download puts its sound into the cache under its key, so the cache
// tells what was fetched (the pronunciation counter is reset by the page
// update's answer).
TEST_F(OnlinePageTest, PronunciationsAreFetchedOnceAndCachedForTenWords) {
  const AudioCache& cache = page.requests().audioCache();
  auto pronounce = [&](const char16_t* word) {
    waitForPageUpdate();
    PageRenderer::instance().restorePage(u"<html><body>x</body></html>", word);
    link(Pronounce);
  };
  auto fetched = [&](const char16_t* word, std::size_t size) {
    return PageHarness::waitUntil([&] { return cache.find(word) != nullptr && cache.size() == size; });
  };
  pronounce(u"able");
  ASSERT_TRUE(fetched(u"able", 1));
  EXPECT_TRUE(std::filesystem::exists(handset.programFolder() + "audio.mp3"));
  EXPECT_NE(player.player(), nullptr);  // played
  pronounce(u"able");  // the same word again plays the file on hand
  letWorkerRun();
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_TRUE(handset.frameMessages(UM_PRONOUNCE_FAILED).empty());

  const char16_t* more[] = {u"about", u"above", u"abroad", u"absent", u"absorb",
                            u"abuse", u"accept", u"access", u"accident", u"account"};
  std::size_t size = 1;
  for (const char16_t* word : more) {
    pronounce(word);
    size = std::min(size + 1, AudioCache::kCapacity);
    ASSERT_TRUE(fetched(word, size)) << text::toUtf8(word);
  }
  EXPECT_EQ(cache.find(u"able"), nullptr);  // the eleventh pushed the first out
  pronounce(u"about");                      // still held: no request
  letWorkerRun();
  EXPECT_EQ(cache.find(u"able"), nullptr);
  EXPECT_NE(cache.find(u"about"), nullptr);
  pronounce(u"able");                       // fetched again, in front
  EXPECT_TRUE(fetched(u"able", AudioCache::kCapacity));
  EXPECT_EQ(cache.find(u"about"), nullptr);
}

TEST_F(OnlinePageTest, RefusedPlaybackTellsTheFrame) {
  RefusingPlayer refusing;
  page.requests().setPlayer(&refusing);
  PageRenderer::instance().restorePage(u"<html><body>x</body></html>", u"able");
  link(Pronounce);
  EXPECT_TRUE(PageHarness::waitUntil([&] { return !handset.frameMessages(UM_PRONOUNCE_FAILED).empty(); }));
  page.requests().setPlayer(&player);
}

// The frame hands the worker over before it makes the page; the first
// connection still reaches the page (the day's page update goes out).
TEST(OnlinePageScreens, SmallScreenWithAnOnlineEntryAndTheWorkerGivenFirst) {
  ServerProcess server;
  ASSERT_NE(server.port(), 0);
  NetworkWorker worker(workerOptions());
  PageHarness handset(Screen::Small, {}, &worker);
  server.mapHosts();
  ASSERT_EQ(worker.start(), 1);
  handset.retype(u"abandon");
  sendMessage(handset.page().window(), UM_QUERY_ONLINE, 0, 0);
  EXPECT_TRUE(PageHarness::waitUntil([&] { return handset.page().history().entries().size() == 1; }));
  EXPECT_TRUE(PageHarness::waitUntil([] { return programStats().snapshot().pageUpdateDay == 20; }));
  handset.screenshot("online-entry-small");
  worker.stop();
}

}  // namespace
}  // namespace lexora::test
