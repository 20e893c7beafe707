#include "net/UpdateCheckHandler.h"

#include <tinyxml.h>

#include <cctype>
#include <climits>

#include "net/ServerXml.h"

namespace lexora {
namespace {

// One "%d": white space, an optional sign, at least one digit. Advances
// `at` past it; false when no digit follows.
bool readNumber(std::string_view text, std::size_t& at, int& value) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
  long long v = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    v = std::min<long long>(v * 10 + (text[at] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  v = negative ? -v : v;
  value = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(v, INT_MAX)));
  return true;
}

}  // namespace

std::optional<ProgramVersionNumber> UpdateCheckHandler::readVersion(std::string_view text) {
  ProgramVersionNumber v;
  std::size_t at = 0;
  if (!readNumber(text, at, v.major)) return std::nullopt;
  if (at >= text.size() || text[at++] != '.' || !readNumber(text, at, v.minor)) return std::nullopt;
  if (at >= text.size() || text[at++] != '.' || !readNumber(text, at, v.build)) return std::nullopt;
  return v;
}

bool UpdateCheckHandler::isNewer(ProgramVersionNumber s, ProgramVersionNumber l) {
  if (s.major != l.major) return s.major > l.major;
  if (s.minor != l.minor) return s.minor > l.minor;
  return s.build > l.build;
}

// <dictversion><ppc><latestversion>…</latestversion><downloadurl>…
// </downloadurl></ppc></dictversion>. The address is taken as soon as the
// shape is right, before the version is read, so a reply whose version
// cannot be read still leaves its address.
UpdateCheckHandler::Verdict UpdateCheckHandler::readReply(std::string_view body, ProgramVersionNumber local,
                                                          std::optional<std::string>* url) {
  TiXmlDocument doc;
  if (!parseServerXml(doc, body, "dictversion")) return Verdict::Unreadable;
  const TiXmlElement* ppc = childElement(doc.RootElement(), "ppc");
  const TiXmlElement* latest = childElement(ppc, "latestversion");
  const TiXmlElement* download = childElement(ppc, "downloadurl");
  if (!latest || !download) return Verdict::Unreadable;
  if (url) *url = elementText(download);
  const auto server = readVersion(elementText(latest));
  if (!server) return Verdict::Unreadable;
  return isNewer(*server, local) ? Verdict::Newer : Verdict::NotNewer;
}

void UpdateCheckHandler::setProgramVersion(ProgramVersionNumber version) {
  std::lock_guard lock(mutex_);
  version_ = version;
}

ProgramVersionNumber UpdateCheckHandler::programVersion() const {
  std::lock_guard lock(mutex_);
  return version_;
}

bool UpdateCheckHandler::queueCheck(NetworkWorker& worker, const RequestIdentity& identity) {
  const auto request = buildVersionCheckRequest(identity);
  if (!request) return false;
  setProgramVersion({identity.versionMajor, identity.versionMinor, identity.versionBuild});
  worker.queueRequest(*request, this, SLOT_PORTAL);
  return true;
}

// An empty answer means "nothing newer"; an unreadable one ends the check
// without a message.
void UpdateCheckHandler::onComplete() {
  if (!body()) return;
  ResponseHandler::onComplete();
  Verdict verdict = Verdict::NotNewer;
  if (body() && bodyLength() > 0) {
    std::optional<std::string> url;
    verdict = readReply(std::string_view(body(), static_cast<std::size_t>(bodyLength())), programVersion(), &url);
    if (url) {
      std::lock_guard lock(mutex_);
      downloadUrl_ = std::move(*url);
    }
  }
  if (verdict == Verdict::Unreadable) return;
  const auto window = static_cast<platform::Hwnd>(window_.load());
  if (window != platform::kNoWindow) {
    platform::postMessage(window, UM_UPDATE_REPLY, verdict == Verdict::Newer ? 0 : 1, 0);
  }
}

// A failed check ends without a message of its own: the worker's status
// already shows the network failure.
void UpdateCheckHandler::onError() {}

std::string UpdateCheckHandler::downloadUrl() const {
  std::lock_guard lock(mutex_);
  return downloadUrl_;
}

}  // namespace lexora
