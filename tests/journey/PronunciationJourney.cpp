// The speaker of an online entry: drawn beside the phonetic, a tap on it
// fetches the word's sound once, plays it through the platform's player
// (SDL's disk audio driver stands in for the loudspeaker, so the played
// samples can be read back), and the player's Repeat preference is off
// while the program plays and back on after it ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "journey/Checks.h"
#include "support/ReferenceServer.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;

constexpr char kRepeatKey[] = "[HKEY_CURRENT_USER\\Software\\Microsoft\\MediaPlayer\\Preferences]";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Played sound: 16-bit samples, some of them far from silence.
bool holdsSound(const std::string& samples) {
  int loud = 0;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    int v = static_cast<std::int16_t>(static_cast<unsigned char>(samples[i]) | (samples[i + 1] << 8));
    if (v > 2000 || v < -2000) ++loud;
  }
  return loud > 100;
}

// The Repeat value as registry.ini holds it: "1", "0" or "" when absent.
std::string repeatValue(const std::string& registryIni) {
  std::size_t key = registryIni.find(kRepeatKey);
  if (key == std::string::npos) return {};
  std::size_t at = registryIni.find("Repeat=dword:", key);
  if (at == std::string::npos) return {};
  return registryIni.substr(at + 13, 1);
}

class PronunciationJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(PronunciationJourney, TheSpeakerIsDrawnAndATapPlaysTheWord) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  Handset h(GetParam(), "wifi", server.hostsSection());
  std::ofstream(h.deviceFolder() + "/registry.ini") << kRepeatKey << "\nRepeat=dword:1\n";
  const std::string sound = h.deviceFolder() + "/played.raw";
  e2e::ProgramUnderTest::StartOptions options;
  options.environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound};
  ASSERT_TRUE(h.installAndStart(options));

  ASSERT_TRUE(h.search("apple"));
  ASSERT_TRUE(h.key("Return"));
  ASSERT_TRUE(h.waitUntil([&] { return h.html(6002).find("app:fy:LX_speech") != std::string::npos; }));
  // The day's page update follows the search; its wait bar takes the taps.
  ASSERT_TRUE(h.waitUntilSettled());

  // The speaker comes on the screen, inside the result view, as the picture
  // file draws it.
  auto view = h.control(6002);
  ASSERT_TRUE(view);
  const platform::Rect viewRect{view->left, view->top, view->right, view->bottom};
  // The big screen draws the big set's pictures.
  const std::string pictures = h.programFolder() + (GetParam().width == kBigScreen.width ? "img/hidpi/" : "img/");
  Picture speaker = Picture::load(pictures + "audio.gif");
  ASSERT_FALSE(speaker.empty());
  Picture shot;
  Picture::Found at;
  h.waitUntil([&] {
    shot = h.screenshot();
    at = shot.find(speaker, viewRect);
    return at.x != -1;
  }, 5000);
  ASSERT_NE(at.x, -1) << "no speaker drawn on the online entry";
  // The title icon is drawn too.
  Picture icon = Picture::load(pictures + "titleiconsmall.gif");
  EXPECT_NE(shot.find(icon, viewRect).x, -1) << "no title icon";

  // A tap on it: one speech request, then the sound is played.
  ASSERT_TRUE(h.tap(at.x + at.width / 2, at.y + at.height / 2));
  ASSERT_TRUE(h.waitUntil([&] { return count(server.log(), "/speech?audio=apple") == 1; }));
  ASSERT_TRUE(h.waitUntil([&] { return holdsSound(readFile(sound)); }, 10000)) << "nothing was played";
  EXPECT_EQ(repeatValue(readFile(h.deviceFolder() + "/registry.ini")), "0") << "Repeat is off while playing";
  EXPECT_FALSE(h.popup()) << "no failure shown";

  // Again: played from what is on hand, no second request.
  const std::size_t played = readFile(sound).size();
  ASSERT_TRUE(h.tap(at.x + at.width / 2, at.y + at.height / 2));
  ASSERT_TRUE(h.waitUntil([&] { return readFile(sound).size() > played + 4000; }, 10000));
  EXPECT_EQ(count(server.log(), "/speech?audio=apple"), 1);

  EXPECT_EQ(h.terminate(), 0);
  EXPECT_EQ(repeatValue(readFile(h.deviceFolder() + "/registry.ini")), "1") << "Repeat is back after the run";
}

INSTANTIATE_TEST_SUITE_P(Screens, PronunciationJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
