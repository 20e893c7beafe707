// The media player's Repeat preference and volume around playback, against
// the platform registry (in memory, seeded as registry.ini would be).
#include <gtest/gtest.h>

#include "files/PlayerPreferences.h"
#include "platform/registry.h"

namespace reg = platform::registry;

namespace {

// Checks that a stored Repeat is switched off before playback and put back afterwards, together
// with the volume. The cases seed the registry text, call prepare, then rememberVolume and
// restore, and compare the answers. The registry is shared by the whole process, so it is detached
// between tests.
constexpr std::u16string_view kKey = u"Software\\Microsoft\\MediaPlayer\\Preferences";

class PlayerPrefs : public ::testing::Test {
protected:
  void TearDown() override { reg::detach(); }
  std::optional<reg::Value> repeat() {
    auto k = reg::Key::open(reg::Root::CurrentUser, kKey);
    return k ? k->query(u"Repeat") : std::nullopt;
  }
};

TEST_F(PlayerPrefs, RepeatOnIsSwitchedOffForTheRunAndBack) {
  reg::loadText("[HKEY_CURRENT_USER\\Software\\Microsoft\\MediaPlayer\\Preferences]\nRepeat=dword:1\n");
  lexora::PlayerPreferences p;
  p.prepare();
  EXPECT_TRUE(p.changed());
  EXPECT_EQ(repeat()->number, 0u);
  EXPECT_TRUE(p.mayPlay());
  // The answer, 100, is the volume to play at; the 35 handed in is kept until restore returns it.
  EXPECT_EQ(p.rememberVolume(35), 100);
  EXPECT_EQ(p.restore(), 35);
  EXPECT_EQ(repeat()->number, 1u);
}

TEST_F(PlayerPrefs, CasesOfTheStoredPreference) {
  struct Case {
    const char* seed;
    bool mayPlay;
    bool changed;
  } cases[] = {
      {"", true, false},                                            // no key: created, nothing to switch
      {"Repeat=dword:0\n", true, false},
      {"Repeat=\"1\"\n", true, false},                               // not a number: ignored
      {"Repeat=dword:7\n", true, true},
  };
  for (auto& c : cases) {
    reg::loadText(std::string("[HKEY_CURRENT_USER\\Software\\Microsoft\\MediaPlayer\\Preferences]\n") + c.seed);
    lexora::PlayerPreferences p;
    p.prepare();
    EXPECT_EQ(p.mayPlay(), c.mayPlay) << c.seed;
    // Any number other than zero counts as on, so 7 is switched off just as 1 is.
    EXPECT_EQ(p.changed(), c.changed) << c.seed;
    EXPECT_EQ(p.rememberVolume(std::nullopt), 100);
    EXPECT_EQ(p.restore(), 100) << c.seed;  // unreadable volume: 100
  }
  // No text is loaded after this, whereas even the empty seed above named the key, so the key
  // found below must come from prepare.
  reg::detach();
  lexora::PlayerPreferences fresh;
  fresh.prepare();
  EXPECT_TRUE(reg::Key::open(reg::Root::CurrentUser, kKey).has_value());
}

}  // namespace
