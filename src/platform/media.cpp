#include "platform/media.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/fs.h"
#include "platform/window.h"

namespace platform::media {

// A decoded sound: interleaved signed 16-bit samples.
struct Player::Sound {
  std::vector<std::int16_t> samples;
  int rate = 0;
  int channels = 0;
};

// The open SDL audio device. The audio thread takes converted bytes from
// `stream` in its callback; the window thread replaces the stream under
// SDL_LockAudioDevice, so the two never touch it at once.
struct Player::Device {
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec have{};
  SDL_AudioStream* stream = nullptr;
  std::vector<std::uint8_t> scratch;
  std::atomic<int> volume{100};
};

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;

// libmpg123 needs one global set-up in older releases; harmless in newer.
void initDecoderOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

// Decodes a whole MP3 file held in memory into 16-bit PCM. Stops at the
// first decoder error, at a change of format in mid-stream (a file that
// cannot be one sound) and at kMaxPcmBytes. False when no sample came out.
bool decodeMp3(const std::string& file, Player::Sound& sound) {
  initDecoderOnce();
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return false;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_format_none(mh);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(mh) != MPG123_OK ||
      mpg123_feed(mh, reinterpret_cast<const unsigned char*>(file.data()), file.size()) != MPG123_OK) {
    mpg123_delete(mh);
    return false;
  }
  constexpr std::size_t kMaxSamples = Player::kMaxPcmBytes / sizeof(std::int16_t);
  std::vector<unsigned char> block(16384);
  for (;;) {
    std::size_t done = 0;
    const int r = mpg123_read(mh, block.data(), block.size(), &done);
    if (r == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mh, &rate, &channels, &encoding);
      if (sound.rate != 0 && (sound.rate != rate || sound.channels != channels)) break;
      sound.rate = static_cast<int>(rate);
      sound.channels = channels;
    }
    if (done > 0 && sound.rate > 0) {
      const std::size_t count = std::min(done / sizeof(std::int16_t), kMaxSamples - sound.samples.size());
      const std::size_t at = sound.samples.size();
      sound.samples.resize(at + count);
      std::memcpy(sound.samples.data() + at, block.data(), count * sizeof(std::int16_t));
      if (sound.samples.size() >= kMaxSamples) break;
    }
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;  // NEED_MORE: all fed data is used up
  }
  mpg123_delete(mh);
  if (sound.channels > 0) sound.samples.resize(sound.samples.size() - sound.samples.size() % sound.channels);
  return !sound.samples.empty() && sound.rate > 0 && sound.channels > 0;
}

// The audio thread: fills the device buffer from the stream at the
// player's volume, silence where the stream has run dry.
void SDLCALL fillAudio(void* user, Uint8* out, int length) {
  auto* device = static_cast<Player::Device*>(user);
  std::memset(out, device->have.silence, static_cast<std::size_t>(length));
  if (!device->stream) return;
  if (device->scratch.size() < static_cast<std::size_t>(length)) return;
  const int got = SDL_AudioStreamGet(device->stream, device->scratch.data(), length);
  if (got <= 0) return;
  const int volume = device->volume.load() * SDL_MIX_MAXVOLUME / 100;
  SDL_MixAudioFormat(out, device->scratch.data(), device->have.format, static_cast<Uint32>(got), volume);
}

// Opens the default audio device as 44.1 kHz 16-bit stereo (SDL converts
// to what the hardware takes). Null when there is no usable device.
std::unique_ptr<Player::Device> openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto device = std::make_unique<Player::Device>();
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = 1024;
  want.callback = fillAudio;
  want.userdata = device.get();
  device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &device->have, 0);
  if (device->id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->scratch.resize(static_cast<std::size_t>(device->have.size));
  return device;
}

void closeDevice(Player::Device& device) {
  SDL_CloseAudioDevice(device.id);  // waits for the callback to finish
  if (device.stream) SDL_FreeAudioStream(device.stream);
  device.stream = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Replaces what the device plays (null: nothing) under the device lock.
void swapStream(Player::Device& device, SDL_AudioStream* stream) {
  SDL_LockAudioDevice(device.id);
  SDL_AudioStream* old = device.stream;
  device.stream = stream;
  SDL_UnlockAudioDevice(device.id);
  if (old) SDL_FreeAudioStream(old);
}

}  // namespace

Player::Player(Output output) {
  if (output == Output::Device) device_ = openDevice();
}

Player::~Player() {
  if (device_) closeDevice(*device_);
}

// Reads and decodes the file, then plays it from the start.
bool Player::setUrl(std::u16string_view path) {
  url_ = std::u16string(path);
  stop();
  sound_.reset();
  const auto file = fs::readFile(fs::nativePath(path), kMaxFileBytes);
  if (!file) return false;
  auto sound = std::make_unique<Sound>();
  if (!decodeMp3(*file, *sound)) return false;
  sound_ = std::move(sound);
  startSound();
  return true;
}

bool Player::play() {
  if (!sound_) return false;
  startSound();
  return true;
}

// Hands the whole sound to the device through a converting stream, or
// starts the silent sink's clock.
void Player::startSound() {
  if (!device_) {
    silentEndMs_ = nowMs() + static_cast<std::uint64_t>(durationMs());
    return;
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound_->channels), sound_->rate,
                                               device_->have.format, device_->have.channels, device_->have.freq);
  if (!stream) return;
  const auto bytes = static_cast<int>(sound_->samples.size() * sizeof(std::int16_t));
  if (SDL_AudioStreamPut(stream, sound_->samples.data(), bytes) != 0 || SDL_AudioStreamFlush(stream) != 0) {
    SDL_FreeAudioStream(stream);
    return;
  }
  swapStream(*device_, stream);
  SDL_PauseAudioDevice(device_->id, 0);
}

void Player::stop() {
  silentEndMs_ = 0;
  if (device_) swapStream(*device_, nullptr);
}

bool Player::playing() const {
  if (!device_) return silentEndMs_ != 0 && nowMs() < silentEndMs_;
  SDL_LockAudioDevice(device_->id);
  const bool left = device_->stream && SDL_AudioStreamAvailable(device_->stream) > 0;
  SDL_UnlockAudioDevice(device_->id);
  return left;
}

int Player::volume() const { return volume_; }

void Player::setVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  if (device_) device_->volume = volume_;
}

bool Player::silent() const { return !device_; }

long long Player::durationMs() const {
  if (!sound_ || sound_->rate <= 0 || sound_->channels <= 0) return 0;
  const long long frames = static_cast<long long>(sound_->samples.size()) / sound_->channels;
  return frames * 1000 / sound_->rate;
}

int Player::sampleRate() const { return sound_ ? sound_->rate : 0; }
int Player::channels() const { return sound_ ? sound_->channels : 0; }

}  // namespace platform::media
