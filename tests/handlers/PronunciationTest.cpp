// Pronunciation on the window thread without a server: the last key plays
// the file on hand, a refused playback tells the frame, and the player
// object switches the Repeat preference off for the run.
#include <filesystem>

#include "HandlersFixture.h"
#include "dictionary/DictionaryRequests.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "ui/UiMessages.h"

namespace lexora::test {
namespace {

namespace reg = platform::registry;
constexpr std::u16string_view kPrefs = u"Software\\Microsoft\\MediaPlayer\\Preferences";

// The registry here never refuses a write, so a Repeat preference that
// could not be switched off is stood in for by this one override.
class RefusingPlayer : public PronunciationPlayer {
public:
  RefusingPlayer() : PronunciationPlayer(Output::Silent) {}

protected:
  // Makes every playback fail at the permission check, without touching the registry.
  bool mayPlay() const override { return false; }
};

class PronunciationTest : public HandlersTest {
protected:
  void SetUp() override {
    HandlersTest::SetUp();
    // Stands in for an earlier download, so there is a file to play without a worker. The base
    // set-up must have made the folder first.
    std::filesystem::copy_file(LEXORA_SOURCE_DIR "/tests/handlers/fixtures/tone.mp3", folder() + "audio.mp3");
    frame_ = makeWindow();
    // Passes the posted ready message on to audioReady, as the window of the running program has
    // to; without it pronounce() would play nothing.
    page_ = makeWindow([this](std::uint32_t msg, platform::WParam wParam) {
      if (msg == UM_AUDIO_READY) requests_.audioReady(wParam);
    });
    requests_.setPageWindow(page_);
    requests_.setFrameWindow(frame_);
    requests_.setPlayer(&player_);
  }
  void TearDown() override {
    // Released while the window system still exists, since the base class takes that down next.
    player_.release();
    HandlersTest::TearDown();
  }
  PageRenderer renderer_;
  UsageStats stats_;
  ConfigRecord config_;
  DictionaryRequests requests_{renderer_, stats_, config_};
  PronunciationPlayer player_{PronunciationPlayer::Output::Silent};
  platform::Hwnd frame_{}, page_{};
};

TEST_F(PronunciationTest, SameKeyAgainPlaysTheFileOnHand) {
  renderer_.restorePage(u"<html></html>", u"apple");
  // The key is remembered even though nothing could be sent, and this alone makes the second call
  // take the file on hand.
  requests_.pronounce();  // no worker: the download is not sent
  EXPECT_EQ(requests_.lastPronouncedKey(), u"apple");
  EXPECT_EQ(player_.player(), nullptr) << "nothing played yet";
  requests_.pronounce();
  // pronounce() only posts the ready message; the player is created when the page window receives
  // it.
  platform::pumpPending();
  ASSERT_NE(player_.player(), nullptr);
  EXPECT_EQ(player_.player()->url(), platform::text::toUtf16(folder() + "audio.mp3"));
  EXPECT_TRUE(player_.player()->playing());
  EXPECT_TRUE(received(UM_PRONOUNCE_FAILED).empty());

  renderer_.restorePage(u"<html></html>", u"");
  requests_.pronounce();
  EXPECT_EQ(requests_.lastPronouncedKey(), u"apple") << "an empty key does nothing";
}

TEST_F(PronunciationTest, RefusedPlaybackTellsTheFrame) {
  RefusingPlayer refusing;
  requests_.setPlayer(&refusing);
  // Called directly, without a download. The failure is posted to the frame, so it shows up only
  // after pumping.
  requests_.audioReady(1);
  platform::pumpPending();
  ASSERT_EQ(received(UM_PRONOUNCE_FAILED).size(), 1u);
  EXPECT_EQ(received(UM_PRONOUNCE_FAILED)[0].window, frame_);
}

TEST_F(PronunciationTest, RepeatIsSwitchedOffAtFirstPlaybackAndBackAtTheEnd) {
  // Starts at 1, so that both the change to 0 and the return to 1 can be seen.
  reg::loadText("[HKEY_CURRENT_USER\\Software\\Microsoft\\MediaPlayer\\Preferences]\nRepeat=dword:1\n");
  // Opens the key anew at each call to read the present value; the key must exist, as nothing
  // checks the result.
  auto repeat = [] { return reg::Key::open(reg::Root::CurrentUser, kPrefs)->query(u"Repeat")->number; };
  EXPECT_TRUE(player_.play(platform::text::toUtf16(folder() + "audio.mp3")));
  EXPECT_EQ(repeat(), 0u);
  EXPECT_EQ(player_.player()->volume(), 100);
  // The second playback finds Repeat already at 0. The value to restore must still be the 1 saved
  // at the first one, or release() would leave 0 behind.
  EXPECT_TRUE(player_.play(platform::text::toUtf16(folder() + "audio.mp3")));
  player_.release();
  EXPECT_EQ(repeat(), 1u);
  EXPECT_EQ(player_.player(), nullptr);
}

TEST_F(PronunciationTest, MoreSentencesOnlyAfterASearchAndAgainAfterARestore) {
  renderer_.restorePage(u"<html></html>", u"apple");
  // The kind changes although no worker is set, so the handler's state can be followed without a
  // server.
  requests_.linkCommand(DictionaryRequests::kMoreSentences, u"");
  EXPECT_EQ(requests_.searchHandler().kind(), SearchReplyHandler::kMoreSentences);
  requests_.linkCommand(DictionaryRequests::kSearchWord, u"pear");
  EXPECT_EQ(requests_.searchHandler().kind(), SearchReplyHandler::kSearch);
  requests_.linkCommand(DictionaryRequests::kMoreSentences, u"");
  // A restored page may be asked for more sentences again, so the kind must go back to a plain
  // search.
  requests_.pageRestored();
  EXPECT_EQ(requests_.searchHandler().kind(), SearchReplyHandler::kSearch);
}

}  // namespace
}  // namespace lexora::test
