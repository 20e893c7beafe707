// The handset's media player: the object a program creates once and whose
// URL property plays a sound file.
//
// Setting the URL reads the file (MP3), decodes it whole with libmpg123 and
// starts playing it at once; setting another URL replaces what plays. Sound
// goes to the SDL audio device. When no audio device can be opened (a
// machine without sound, or Output::Silent) the player plays into a silent
// sink instead: it behaves the same, and its playing state lasts the
// sound's length on the platform clock, so tests on the virtual clock see
// it end when they move the clock.
//
// Volume is 0-100, as the handset's player settings have it, and applies at
// once, also to a sound that is playing.
//
// Window thread only (the SDL audio thread only reads what the player has
// handed to it under the device lock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::media {

class Player {
public:
  enum class Output { Device, Silent };

  // Largest sound file read, and largest decoded sound kept (16-bit PCM):
  // about six minutes of 44.1 kHz stereo, far beyond a pronunciation.
  static constexpr std::size_t kMaxFileBytes = 8u << 20;
  static constexpr std::size_t kMaxPcmBytes = 64u << 20;

  explicit Player(Output output = Output::Device);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The URL property: a file path (the program's form, "\" or "/"). Plays
  // the file from its start. False, and nothing plays, when the file cannot
  // be read or holds no MP3 audio; the URL is kept all the same.
  bool setUrl(std::u16string_view path);
  std::u16string url() const { return url_; }

  // Plays the current sound again from its start; false without one.
  bool play();
  void stop();
  bool playing() const;

  int volume() const;
  // Clamped to 0-100.
  void setVolume(int volume);

  // True when sound goes to the silent sink.
  bool silent() const;
  // Length of the loaded sound in milliseconds (0 without one), and its
  // decoded form: sample rate and channels.
  long long durationMs() const;
  int sampleRate() const;
  int channels() const;

  struct Sound;
  struct Device;

private:
  void startSound();

  std::u16string url_;
  std::unique_ptr<Sound> sound_;
  std::unique_ptr<Device> device_;  // null: the silent sink
  int volume_ = 100;
  std::uint64_t silentEndMs_ = 0;
};

}  // namespace platform::media
