// The program's media player object: made at the first playback, released
// at the end of the run.
//
// Making it switches the player's Repeat preference off for the run (a
// repeating player would loop the word for ever), remembers the player's
// volume and sets it to full; releasing it puts both back. A playback is
// refused while the Repeat preference could not be switched off.
// Window thread only.
#pragma once

#include <memory>
#include <string_view>

#include "files/PlayerPreferences.h"
#include "platform/media.h"

namespace lexora {

class PronunciationPlayer {
public:
  using Output = platform::media::Player::Output;

  explicit PronunciationPlayer(Output output = Output::Device) : output_(output) {}
  virtual ~PronunciationPlayer();
  PronunciationPlayer(const PronunciationPlayer&) = delete;
  PronunciationPlayer& operator=(const PronunciationPlayer&) = delete;

  // The one player of the program.
  static PronunciationPlayer& instance();

  // Plays the file at `path` (full path). False when playback is refused;
  // a file that turns out unplayable still counts as handed over, as the
  // handset's player takes any URL.
  bool play(std::u16string_view path);
  // End of the run: preferences and volume put back, player released. A
  // later play makes a new one.
  void release();

  // The platform player, null before the first playback.
  platform::media::Player* player() { return player_.get(); }

protected:
  // Whether the preferences let the player play now.
  virtual bool mayPlay() const { return preferences_.mayPlay(); }

private:
  void create();

  Output output_;
  PlayerPreferences preferences_;
  std::unique_ptr<platform::media::Player> player_;
};

}  // namespace lexora
