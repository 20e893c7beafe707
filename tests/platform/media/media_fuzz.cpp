// Fuzz target: any bytes as the sound file the player is pointed at (the
// pronunciation the program saved from the server). The silent sink stands
// in for the loudspeaker. A sound that loads has a rate and one or two
// channels, and its length follows from them; anything else plays nothing.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/media.h"
#include "platform/text.h"
#include "platform/window.h"

using platform::media::Player;

namespace {

std::string gFolder;
std::string gFile;

void removeScratch() {
  unlink(gFile.c_str());
  rmdir(gFolder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::useVirtualClock(true);
  char pattern[] = "/tmp/lexora-media-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  gFolder = pattern;
  gFile = gFolder + "/speech.mp3";
  std::atexit(removeScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(gFile.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  Player player(Player::Output::Silent);
  const bool loaded = player.setUrl(platform::text::toUtf16(gFile));
  if (!loaded) {
    if (player.play() || player.playing() || player.durationMs() != 0) std::abort();
    return 0;
  }
  if (player.sampleRate() < 8000 || player.sampleRate() > 48000) std::abort();
  if (player.channels() != 1 && player.channels() != 2) std::abort();
  const long long frames = static_cast<long long>(Player::kMaxPcmBytes / 2) / player.channels();
  if (player.durationMs() < 0 || player.durationMs() > frames * 1000 / player.sampleRate()) std::abort();
  if (!player.play()) std::abort();
  player.stop();
  if (player.playing()) std::abort();
  return 0;
}
