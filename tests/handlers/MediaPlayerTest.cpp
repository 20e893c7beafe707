// The platform media player with real libmpg123 decoding, playing through
// SDL's dummy audio driver (the machine may have no sound device) or the
// silent sink. tone.mp3: 0.4 s of 440 Hz, 16 kHz mono, made with lame.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/media.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

using platform::media::Player;

const std::string kTone = LEXORA_SOURCE_DIR "/tests/handlers/fixtures/tone.mp3";

std::u16string wide(const std::string& path) { return platform::text::toUtf16(path); }

class MediaPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Each test starts without windows or messages from the one before, and on the virtual clock,
    // which pumpFor moves on.
    platform::resetWindowSystem();
    platform::useVirtualClock(true);
    // The process id keeps test programs that run side by side out of each other's folder.
    scratch_ = std::filesystem::temp_directory_path() / ("lexora-media-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch_);
  }
  void TearDown() override {
    platform::resetWindowSystem();
    std::filesystem::remove_all(scratch_);
  }
  std::string writeScratch(const std::string& name, const std::string& bytes) {
    const auto path = scratch_ / name;
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string toneBytes() {
    std::ifstream in(kTone, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path scratch_;
};

TEST_F(MediaPlayerTest, DecodesAndPlaysThroughTheAudioDevice) {
  Player player;
  ASSERT_FALSE(player.silent()) << "the dummy driver opens a device";
  // setUrl starts the sound by itself; play() is needed only after a stop.
  ASSERT_TRUE(player.setUrl(wide(kTone)));
  EXPECT_EQ(player.url(), wide(kTone));
  EXPECT_EQ(player.sampleRate(), 16000);
  EXPECT_EQ(player.channels(), 1);
  // At this rate an MP3 frame holds 576 samples, or 36 ms, so two padding frames turn 400 ms into
  // about 472.
  EXPECT_GE(player.durationMs(), 350);  // the encoder pads a frame or two
  EXPECT_LE(player.durationMs(), 550);
  EXPECT_TRUE(player.playing());
  player.stop();
  EXPECT_FALSE(player.playing());
  EXPECT_TRUE(player.play()) << "the same sound again";
  EXPECT_TRUE(player.playing());
}

TEST_F(MediaPlayerTest, SilentSinkPlaysForTheSoundsLengthOnThePlatformClock) {
  Player player(Player::Output::Silent);
  ASSERT_TRUE(player.silent());
  ASSERT_TRUE(player.setUrl(wide(kTone)));
  EXPECT_TRUE(player.playing());
  // Checks both sides of the end: 10 ms before it the sound still plays, and 20 ms later, 10 ms
  // past it, playback has stopped by the clock alone.
  platform::pumpFor(static_cast<unsigned>(player.durationMs()) - 10);
  EXPECT_TRUE(player.playing());
  platform::pumpFor(20);
  EXPECT_FALSE(player.playing());
}

TEST_F(MediaPlayerTest, FilesThatHoldNoSoundPlayNothing) {
  const std::string tone = toneBytes();
  // Guards the half file below: with the fixture missing, it would be empty and fail for the wrong
  // reason.
  ASSERT_GT(tone.size(), 1000u);
  struct Case {
    const char* name;
    std::string path;
    bool plays;
  } cases[] = {
      {"missing", (scratch_ / "none.mp3").string(), false},
      {"empty", writeScratch("empty.mp3", ""), false},
      {"text", writeScratch("text.mp3", "<html>404 Not Found</html>"), false},
      {"noise", writeScratch("noise.mp3", std::string(4096, '\xff')), false},
      {"cut in half", writeScratch("half.mp3", tone.substr(0, tone.size() / 2)), true},
      {"folder", scratch_.string(), false},
  };
  // The result must not depend on the sink. Half a file still plays, because MP3 frames are
  // decoded one after another. A run of 0xFF bytes looks like the start of a frame, but its header
  // fields are invalid.
  for (const Case& c : cases) {
    for (auto output : {Player::Output::Device, Player::Output::Silent}) {
      Player player(output);
      EXPECT_EQ(player.setUrl(wide(c.path)), c.plays) << c.name;
      EXPECT_EQ(player.playing(), c.plays) << c.name;
      EXPECT_EQ(player.url(), wide(c.path)) << "the URL is kept: " << c.name;
    }
  }
}

TEST_F(MediaPlayerTest, VolumeStaysWithinItsRange) {
  Player player;
  EXPECT_EQ(player.volume(), 100);
  // Values outside 0 to 100 are moved to the nearer end, not refused. The first entry names the
  // pair type, which the others then take.
  for (auto [set, got] : {std::pair{35, 35}, {-5, 0}, {250, 100}, {0, 0}}) {
    player.setVolume(set);
    EXPECT_EQ(player.volume(), got) << set;
  }
}

}  // namespace
