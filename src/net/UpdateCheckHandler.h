// The handler of the version check: it reads the portal's <dictversion>
// answer, keeps its download address for the frame and posts
// UM_UPDATE_REPLY to the frame (wParam 0: a newer version exists, 1: none).
// An answer that cannot be read, and a failed request, end the check
// without a message.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "files/WindowMessages.h"
#include "net/NetworkWorker.h"
#include "net/RequestTemplates.h"
#include "net/ResponseHandler.h"
#include "platform/window.h"

namespace lexora {

struct ProgramVersionNumber {
  int major = 1, minor = 0, build = 0;
};

class UpdateCheckHandler : public ResponseHandler {
public:
  // What an answer says.
  enum class Verdict { Unreadable, Newer, NotNewer };

  // `version` is the program's own version (versionMajor, versionMinor and
  // versionBuild of the settings).
  explicit UpdateCheckHandler(ProgramVersionNumber version = {}) : version_(version) {}

  void setReportWindow(platform::Hwnd window) { window_ = static_cast<std::uint32_t>(window); }
  void setProgramVersion(ProgramVersionNumber version);

  // Queues the version check; the identity's version becomes the one the
  // answer is compared with. False when nothing was sent.
  bool queueCheck(NetworkWorker& worker, const RequestIdentity& identity);

  void onComplete() override;
  void onError() override;

  // The download address of the last readable answer (UTF-8).
  std::string downloadUrl() const;

  // Reads "%d.%d.%d" as the C library would (blanks before each number, a
  // sign, digits; a larger number saturates). Nothing for fewer than three.
  static std::optional<ProgramVersionNumber> readVersion(std::string_view text);
  // True when `server` is newer than `local`, field by field.
  static bool isNewer(ProgramVersionNumber server, ProgramVersionNumber local);
  // Reads an answer body: its verdict and, when the answer has the right
  // shape, the download address (also when its version cannot be read).
  static Verdict readReply(std::string_view body, ProgramVersionNumber local, std::optional<std::string>* url);

private:
  ProgramVersionNumber programVersion() const;

  mutable std::mutex mutex_;
  ProgramVersionNumber version_;
  std::string downloadUrl_;
  std::atomic<std::uint32_t> window_{0};
};

}  // namespace lexora
