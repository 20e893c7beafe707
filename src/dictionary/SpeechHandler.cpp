#include "dictionary/SpeechHandler.h"

#include "files/ProgramValues.h"
#include "platform/fs.h"

namespace lexora {

SpeechHandler::SpeechHandler(UsageStats& stats) : stats_(stats) {}

void SpeechHandler::setRequestedKey(std::u16string key) {
  std::lock_guard lock(mutex_);
  requestedKey_ = std::move(key);
}

// A request starts: the key asked for last is this answer's.
void SpeechHandler::reset() {
  ResponseHandler::reset();
  std::lock_guard lock(mutex_);
  answerKey_ = requestedKey_;
}

// Counts the pronunciation; an empty answer ends silently. The sound is
// written whole (temp file and rename), then copied for the page and
// announced.
void SpeechHandler::onComplete() {
  stats_.increment(StatCounter::Voice);
  ResponseHandler::onComplete();
  if (!body() || bodyLength() <= 0) return;
  const std::string_view bytes(body(), static_cast<std::size_t>(bodyLength()));
  if (!platform::fs::writeFile(platform::fs::nativePath(programPath(u"audio.mp3")), bytes)) return;
  {
    std::lock_guard lock(mutex_);
    download_ = Download{answerKey_, std::string(bytes)};
  }
  const platform::Hwnd window = callbackWindow();
  if (window != platform::kNoWindow) platform::postMessage(window, UM_AUDIO_READY, 0, 0);
}

std::optional<SpeechHandler::Download> SpeechHandler::takeDownload() {
  std::lock_guard lock(mutex_);
  std::optional<Download> out = std::move(download_);
  download_.reset();
  return out;
}

}  // namespace lexora
