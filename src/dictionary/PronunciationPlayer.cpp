/*
 * Builds the media player on the first play and undoes its setup in release, which does nothing
 * without a player, so the destructor can safely follow an explicit release.
 */
#include "dictionary/PronunciationPlayer.h"

namespace lexora {

PronunciationPlayer::~PronunciationPlayer() { release(); }

PronunciationPlayer& PronunciationPlayer::instance() {
  static PronunciationPlayer player;
  return player;
}

// Preferences first, then the player with its volume at full.
void PronunciationPlayer::create() {
  preferences_.prepare();
  player_ = std::make_unique<platform::media::Player>(output_);
  player_->setVolume(preferences_.rememberVolume(player_->volume()));
}

bool PronunciationPlayer::play(std::u16string_view path) {
  if (!player_) create();
  // Asked after create, because create runs the preferences' prepare step first.
  if (!mayPlay()) return false;
  player_->setUrl(path);
  return true;
}

void PronunciationPlayer::release() {
  if (!player_) return;
  const int volume = preferences_.restore();
  player_->setVolume(volume);
  player_.reset();
}

}  // namespace lexora
