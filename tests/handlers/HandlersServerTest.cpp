// The request family against the reference server on loopback: the real
// worker thread, real sockets, the server's XML, its espeak-ng/lame
// pronunciations and its portal files, with the answers coming back to
// windows as posted messages.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "HandlersFixture.h"
#include "ServerUnderTest.h"
#include "dictionary/DictionaryRequests.h"
#include "net/ProgramIdentity.h"
#include "net/TranslationHandler.h"
#include "net/UpdateCheckHandler.h"
#include "platform/device.h"
#include "platform/text.h"
#include "ui/UiMessages.h"

namespace lexora::test {
namespace {

// The four server names of the device hosts table, all to the server.
platform::device::Profile profileFor(std::uint16_t port) {
  std::string ini = "[hosts]\n";
  for (const char* name : {"dict.lexora.test", "fanyi.lexora.test", "portal.lexora.test", "account.lexora.test"}) {
    ini += std::string(name) + "=127.0.0.1:" + std::to_string(port) + "\n";
  }
  std::vector<std::string> complaints;
  return platform::device::parseProfile(ini, complaints);
}

// The three network timeouts and the stop wait are 20 s each, below the 30 s after which waitUntil
// gives up, so a single stalled step can still end as a reported failure while the test is
// waiting. The 20 ms idle poll keeps the pauses between queued requests short.
NetworkWorker::Options workerOptions() {
  NetworkWorker::Options o;
  o.idlePoll = std::chrono::milliseconds(20);
  o.receiveTimeout = o.sendTimeout = o.connectTimeout = o.stopWait = std::chrono::seconds(20);
  // Posting, rather than calling the window directly, leaves the work to whichever thread pumps
  // the queue. That is the test thread inside waitUntil, so the windows' callbacks need no locking
  // against the test body.
  o.notify = [](platform::Hwnd w, std::uint32_t m, platform::WParam wp, platform::LParam lp) {
    return platform::postMessage(w, m, wp, lp);
  };
  return o;
}

// Member order matters here: the renderer, statistics and configuration are declared before
// requests_, which is built from them, and the server comes first, so it is destroyed last.
class HandlersServerTest : public HandlersTest {
protected:
  void SetUp() override {
    // The base set-up has to come first, because it prepares the window system in which makeWindow
    // creates the three windows below.
    HandlersTest::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(server_.port(), 0) << "the reference server did not start";
    // The profile is in place before the worker starts, so no request can go out under other host
    // addresses.
    platform::device::setProfile(profileFor(server_.port()), true);
    ASSERT_TRUE(renderer_.loadTemplate(platform::text::toUtf16(LEXORA_SOURCE_DIR "/data/template.htm")));
    frame_ = makeWindow();
    view_ = makeWindow();
    // The page window closes two loops that the worker opens: a finished pronunciation goes back
    // to audioReady, which plays it, and the first connection starts the daily page update. Both
    // run while the queue is pumped, so a test that stops pumping stops them too.
    page_ = makeWindow([this](std::uint32_t msg, platform::WParam wParam) {
      if (msg == UM_AUDIO_READY) requests_.audioReady(wParam);
      if (msg == UM_FIRST_CONNECT) requests_.dailyPageUpdate(today_, true);
    });
    worker_ = std::make_unique<NetworkWorker>(workerOptions());
    ASSERT_EQ(worker_->start(), 1);
    worker_->setStatusWindow(frame_);
    worker_->setFirstConnectWindow(page_);
    requests_.setNetworkWorker(worker_.get());
    requests_.setResultView(view_);
    requests_.setPageWindow(page_);
    requests_.setFrameWindow(frame_);
    requests_.setPlayer(&player_);
    // Equal to today's day, 20, which dailyPageUpdate takes as already done. A test that wants the
    // update sets another day, such as 19, before its first search.
    stats_.setPageUpdateDay(today_.day);  // no page update unless a test asks for one
  }
  void TearDown() override {
    // The worker goes first, while the handlers inside requests_ and the windows it posts to still
    // exist. The player follows, before the base class takes the window system down.
    worker_.reset();
    player_.release();
    HandlersTest::TearDown();
  }
  // Waits until the worker has finished `count` more requests and gone on.
  bool waitForRequests(int count) {
    // The target counts from the last wait, not from now, so a request that finished before this
    // call is still counted. With doneSoFar_ at 1 and count 3, the wait ends at 4.
    const int target = doneSoFar_ + count;
    const bool ok = waitUntil([&] { return foldedDone() >= target; });
    // Taking the real number, also after a timeout, means that surplus requests finished by now
    // are not credited to the next wait.
    doneSoFar_ = foldedDone();
    return ok;
  }
  // Counts finished requests from the status messages, failed ones included, so a successful wait
  // does not prove a successful answer. A status repeated in direct succession counts once: done,
  // done, another status, failed gives 2. Two requests are therefore told apart only if some other
  // status is posted between them.
  int foldedDone() const {
    int n = 0;
    platform::WParam last = 0;
    for (const Received& r : received(UM_NET_STATUS)) {
      if (r.wParam != last && (r.wParam == NET_DONE || r.wParam == NET_FAILED)) ++n;
      last = r.wParam;
    }
    return n;
  }
  // Empty when no page has arrived, so a search for text in it fails the expectation instead of
  // reading past an empty list.
  std::string lastPage() const {
    const auto pages = received(UM_PAGE_READY);
    return pages.empty() ? std::string() : pages.back().page;
  }

  ServerUnderTest server_;
  PageRenderer renderer_;
  UsageStats stats_;
  ConfigRecord config_;
  // The day part is 20, the value the page update test expects to find stored afterwards.
  StatDate today_{12, 20};
  DictionaryRequests requests_{renderer_, stats_, config_};
  PronunciationPlayer player_;
  std::unique_ptr<NetworkWorker> worker_;
  platform::Hwnd frame_{}, view_{}, page_{};
  int doneSoFar_ = 0;
};

TEST_F(HandlersServerTest, SearchFindsTheEntryOrShowsTheNotFoundPage) {
  requests_.setLocalHits(true);
  ASSERT_TRUE(requests_.searchOnline(u"apple"));
  ASSERT_TRUE(waitForRequests(1));
  std::string page = lastPage();
  EXPECT_NE(page.find("<span class=\"phrase\">apple</span>"), std::string::npos);
  EXPECT_NE(page.find("苹果"), std::string::npos);
  EXPECT_NE(page.find("app:fy:LX_speech"), std::string::npos) << "the server names a pronunciation";
  EXPECT_EQ(std::string(renderer_.speechKey()), "apple");

  // The two searches differ in this flag, and just one of them may count as forced. The empty
  // search adds to neither counter, which leaves a total of 2.
  requests_.setLocalHits(false);
  ASSERT_TRUE(requests_.searchOnline(u"qwxzv"));
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(lastPage(), PageRenderer::notFoundPage());
  EXPECT_FALSE(requests_.searchOnline(u"")) << "an empty box sends nothing";
  const auto s = stats_.snapshot();
  EXPECT_EQ(s.networkQueryTotal, 2);
  EXPECT_EQ(s.networkQueryForced, 1);
}

TEST_F(HandlersServerTest, MoreSentencesPatchTheEntryOnce) {
  ASSERT_TRUE(requests_.searchOnline(u"apple"));
  ASSERT_TRUE(waitForRequests(1));
  ASSERT_NE(lastPage().find("更多例句"), std::string::npos) << "the server holds more sentences";
  EXPECT_EQ(lastPage().find("He cut the apple in two."), std::string::npos);
  requests_.linkCommand(DictionaryRequests::kMoreSentences, u"");
  ASSERT_TRUE(waitForRequests(1));
  const std::string page = lastPage();
  EXPECT_NE(page.find("<span class=\"phrase\">apple</span>"), std::string::npos);
  EXPECT_NE(page.find("He cut the apple in two."), std::string::npos);
  EXPECT_EQ(page.find("更多例句"), std::string::npos);
  // The kind outlasts the answer; a new search or a restored page sets it back.
  EXPECT_EQ(requests_.searchHandler().kind(), SearchReplyHandler::kMoreSentences);
}

TEST_F(HandlersServerTest, PronunciationsAreFetchedOnceAndCachedTen) {
  ASSERT_TRUE(requests_.searchOnline(u"apple"));
  ASSERT_TRUE(waitForRequests(1));
  auto voices = [&] { return stats_.snapshot().voice; };
  auto readies = [&] { return received(UM_AUDIO_READY).size(); };

  requests_.pronounce();
  ASSERT_TRUE(waitForRequests(1));
  ASSERT_EQ(voices(), 1);
  if (readies() == 0) GTEST_SKIP() << "the server has no espeak-ng or lame: empty pronunciations";
  ASSERT_NE(player_.player(), nullptr);
  EXPECT_GT(player_.player()->durationMs(), 0) << "the downloaded MP3 decodes";
  EXPECT_EQ(player_.player()->url(), platform::text::toUtf16(folder() + "audio.mp3"));
  // Kept to compare with the second download of the same word, after the cache has dropped the
  // first.
  const std::string appleSound = readProgramFile("audio.mp3");

  requests_.pronounce();  // the same key: played from the file on hand
  EXPECT_EQ(voices(), 1);
  EXPECT_EQ(received(UM_AUDIO_READY).back().wParam, 1u);

  const char16_t* words[] = {u"alpha", u"bravo", u"charlie", u"delta", u"echo",
                             u"foxtrot", u"golf", u"hotel", u"india", u"juliet"};
  for (const char16_t* word : words) {
    // Restoring a page with another key changes what pronounce() speaks without a search, so each
    // round costs one request.
    renderer_.restorePage(u"<html></html>", word);
    // Taken before the request, so that an older ready message cannot satisfy the wait below.
    const std::size_t before = readies();
    requests_.pronounce();
    ASSERT_TRUE(waitForRequests(1));
    // The ready message is separate from the status message that ends waitForRequests, and may
    // still be on its way.
    ASSERT_TRUE(waitUntil([&] { return readies() > before; }));
  }
  // One request for apple and ten for the words make 11; the repeated apple added none.
  EXPECT_EQ(voices(), 11);
  EXPECT_EQ(requests_.audioCache().size(), AudioCache::kCapacity);

  // The last key spoken was juliet, so this is not the repeat case: the sound comes out of the
  // cache and is written over juliet's in audio.mp3.
  renderer_.restorePage(u"<html></html>", u"echo");  // still cached: no request
  requests_.pronounce();
  EXPECT_EQ(voices(), 11);
  EXPECT_EQ(readProgramFile("audio.mp3"), *requests_.audioCache().find(u"echo"));

  renderer_.restorePage(u"<html></html>", u"apple");  // the first of eleven fell out
  requests_.pronounce();
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(voices(), 12);
  EXPECT_EQ(readProgramFile("audio.mp3"), appleSound) << "the same word, the same sound";
  EXPECT_TRUE(received(UM_PRONOUNCE_FAILED).empty());
}

TEST_F(HandlersServerTest, TranslationReachesTheResultBox) {
  const platform::Hwnd box = makeWindow();
  TranslationHandler handler(stats_);
  handler.setCallbackWindow(box);
  // Text that is blank after trimming is turned down before anything is queued, which is why the
  // translate counter ends at 1 and not 2.
  EXPECT_FALSE(handler.queueTranslation(*worker_, u" \t\r\n ", programIdentity(config_)));
  ASSERT_TRUE(handler.queueTranslation(*worker_, u" apple ", programIdentity(config_)));
  ASSERT_TRUE(waitForRequests(1));
  // The status that ended the wait may be ahead of the message carrying the text, so the queue is
  // emptied before the box is read.
  platform::pumpPending();
  EXPECT_NE(platform::getWindowText(box).find(u"苹果"), std::u16string::npos);
  EXPECT_EQ(stats_.snapshot().translate, 1);
}

TEST_F(HandlersServerTest, VersionCheckFindsTheNewerVersion) {
  // The handler is local to the test and must outlive its request, hence the wait before the test
  // goes on.
  UpdateCheckHandler handler;
  handler.setReportWindow(frame_);
  ASSERT_TRUE(handler.queueCheck(*worker_, programIdentity(config_)));
  ASSERT_TRUE(waitForRequests(1));
  ASSERT_EQ(received(UM_UPDATE_REPLY).size(), 1u);
  EXPECT_EQ(received(UM_UPDATE_REPLY)[0].wParam, 0u) << "1.0.1 is newer than 1.0.0";
  EXPECT_EQ(handler.downloadUrl(), "http://www.lexora.test/download/LexoraDict.cab");
}

// The page update goes out after the first connection of the run, once a
// day: announcement, start page, logo.
TEST_F(HandlersServerTest, DailyPageUpdateAfterTheFirstConnection) {
  stats_.setPageUpdateDay(19);
  // Raised to 1 so that the 0 expected below shows a reset and not an untouched counter.
  stats_.increment(StatCounter::AppLaunch);
  ASSERT_TRUE(requests_.searchOnline(u"banana"));
  ASSERT_TRUE(waitForRequests(4));  // the search, then the update's three requests
  EXPECT_EQ(stats_.snapshot().pageUpdateDay, 20);
  EXPECT_EQ(config_.pageVersionText(), u"4");
  EXPECT_EQ(config_.startPageNameText(), u"start4.htm");
  EXPECT_EQ(config_.logoNameText(), u"logo4.png");
  const std::u16string text = u"<html><body>新的起始页</body></html>\n";
  // The start page is stored as UTF-16 with a byte order mark, low byte first, and two zero bytes
  // at the end: 新, U+65B0, becomes B0 65. The logo below is stored byte for byte.
  std::string expected = "\xFF\xFE";
  for (char16_t unit : text) expected += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  expected.append(2, '\0');
  EXPECT_EQ(readProgramFile("start4.htm"), expected);
  EXPECT_EQ(readProgramFile("img/logo4.png"), "\x89PNG\r\n\x1a\nlogo-bytes");
  const auto s = stats_.snapshot();
  EXPECT_EQ(s.appLaunch, 0);
  // The counter for the reporting period returns to 0, while the running total beside it keeps the
  // search.
  EXPECT_EQ(s.networkQueryTotal, 0) << "the search was reported and reset";
  EXPECT_EQ(s.networkQueriesTotal, 1);
  EXPECT_FALSE(requests_.dailyPageUpdate(today_, true)) << "once a day";
}

// A portal that names the popup's icon as its logo: the start page is
// installed, the logo is never fetched and the program's icon stays.
TEST_F(HandlersServerTest, ALogoNamedAfterAProgramPictureLeavesThePictureAlone) {
  // mkdtemp writes the final name into this array, so it must be writable.
  char data[] = "/tmp/lexora-portal-XXXXXX";
  ASSERT_NE(mkdtemp(data), nullptr);
  const std::string portal = std::string(data) + "/portal/";
  std::filesystem::create_directories(portal);
  std::ofstream(portal + "portal.ini") << "[pageupdate]\nversion = 5\nstartpage = start5.htm\nlogo = okicon.png\n";
  std::ofstream(portal + "start5.htm") << "<html><body>5</body></html>";
  std::ofstream(portal + "okicon.png") << "\x89PNG not the program's icon";
  std::filesystem::create_directories(folder() + "img");
  std::ofstream(folder() + "img/okicon.png") << "the program's icon";
  {
    // The inner block ends this server before its folder is removed.
    ReferenceServer hostile({.data = {data, LEXORA_SOURCE_DIR "/tests/handlers/fixtures/server"},
                             .autoRegister = false});
    ASSERT_NE(hostile.port(), 0);
    // Changed before the first search, so the worker has had no request to carry to the fixture's
    // own server.
    platform::device::setProfile(profileFor(static_cast<std::uint16_t>(hostile.port())), true);
    stats_.setPageUpdateDay(19);
    ASSERT_TRUE(requests_.searchOnline(u"banana"));
    // Three and not four: waiting for a logo request here would run into the timeout.
    ASSERT_TRUE(waitForRequests(3));  // the search, the announcement, the start page
    // A logo request would be carried before this search.
    ASSERT_TRUE(requests_.searchOnline(u"apple"));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(config_.pageVersionText(), u"5");
    EXPECT_EQ(config_.startPageNameText(), u"start5.htm");
    EXPECT_EQ(config_.logoNameText(), u"logo.jpg");
    EXPECT_EQ(readProgramFile("img/okicon.png"), "the program's icon");
    EXPECT_EQ(hostile.log().find("okicon"), std::string::npos) << hostile.log();
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace lexora::test
