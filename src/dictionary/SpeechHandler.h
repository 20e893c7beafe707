// The handler of the pronunciation download: it counts the pronunciation,
// saves the sound as "audio.mp3" in the program folder and tells the
// dictionary page with UM_AUDIO_READY (wParam 0: a new download).
//
// The page puts the same bytes into its sound cache. They are copied here,
// on the worker thread, before the message goes out, together with the key
// they were asked for (taken when the worker starts the request), and the
// page takes the copy with takeDownload: a later request through this
// handler reuses the body buffer, never the copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "files/UsageStats.h"
#include "files/WindowMessages.h"
#include "net/ResponseHandler.h"
#include "platform/window.h"

namespace lexora {

class SpeechHandler : public ResponseHandler {
public:
  explicit SpeechHandler(UsageStats& stats = programStats());

  void setCallbackWindow(platform::Hwnd window) { window_ = static_cast<std::uint32_t>(window); }
  platform::Hwnd callbackWindow() const { return static_cast<platform::Hwnd>(window_.load()); }

  // The pronunciation key of the request about to be queued.
  void setRequestedKey(std::u16string key);

  void reset() override;
  void onComplete() override;

  struct Download {
    std::u16string key;
    std::string bytes;
  };
  // The last download written to "audio.mp3", once (window thread, on
  // UM_AUDIO_READY). Nothing when no download is waiting.
  std::optional<Download> takeDownload();

private:
  UsageStats& stats_;
  std::atomic<std::uint32_t> window_{0};
  std::mutex mutex_;
  std::u16string requestedKey_;
  std::u16string answerKey_;  // worker thread only
  std::optional<Download> download_;
};

}  // namespace lexora
