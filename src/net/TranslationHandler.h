// The handler of the translation server's answer: it counts the
// translation and puts the text of <response><translation> into the
// translation page's result box (the platform carries the text to the
// window thread). An answer of another shape leaves the box as it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/UsageStats.h"
#include "net/NetworkWorker.h"
#include "net/RequestTemplates.h"
#include "net/ResponseHandler.h"
#include "platform/window.h"

namespace lexora {

class TranslationHandler : public ResponseHandler {
public:
  explicit TranslationHandler(UsageStats& stats = programStats());

  void setCallbackWindow(platform::Hwnd window) { window_ = static_cast<std::uint32_t>(window); }
  platform::Hwnd callbackWindow() const { return static_cast<platform::Hwnd>(window_.load()); }

  // Queues the translation of `input`, sent whole as typed, unless it is
  // blank. False when nothing was sent.
  bool queueTranslation(NetworkWorker& worker, std::u16string_view input, const RequestIdentity& identity);
  // Blank: nothing left once every CR LF pair, then every LF, tab and blank
  // is taken out (a lone CR stays, so it is sent).
  static bool isBlank(std::u16string_view input);

  void onComplete() override;

  // The translation an answer body holds (UTF-8), or nothing when the body
  // is not <response> with a <translation> child.
  static std::optional<std::string> readReply(std::string_view body);

private:
  UsageStats& stats_;
  std::atomic<std::uint32_t> window_{0};
};

}  // namespace lexora
