// How the program treats the media player's own preferences while it plays
// pronunciations: a player set to repeat would loop the word forever, so
// the "Repeat" preference is switched off for the run and put back at the
// end, and the volume is set to full while the program plays.
#pragma once

#include <cstdint>
#include <optional>

namespace lexora {

class PlayerPreferences {
public:
  // When the player object is created: remembers HKCU
  // "Software\Microsoft\MediaPlayer\Preferences\" "Repeat" (a 32-bit number)
  // and, when it is non-zero, writes 0 and marks it changed if that worked.
  void prepare();
  // Also on creation: remembers the player's volume (100 when it cannot be
  // read) and returns the volume to set now, 100.
  int rememberVolume(std::optional<int> current);
  // Playback is refused while a repeat preference stays switched on.
  bool mayPlay() const;
  // When the player object is destroyed: writes the remembered "Repeat"
  // back if it was changed, and returns the volume to put back.
  int restore();

  bool changed() const { return changed_; }
  std::uint32_t rememberedRepeat() const { return repeat_; }

private:
  bool changed_ = false;
  std::uint32_t repeat_ = 0;
  int volume_ = 100;
};

}  // namespace lexora
