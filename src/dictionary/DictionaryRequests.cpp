#include "dictionary/DictionaryRequests.h"

#include "files/ProgramValues.h"
#include "net/ProgramIdentity.h"
#include "net/RequestTemplates.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "ui/UiMessages.h"

namespace lexora {
namespace {

// A renderer text (UTF-8) as the page reads it: at most `units` UTF-16 units.
std::u16string wideCut(std::string_view utf8, std::size_t units) {
  std::u16string text = platform::text::toUtf16(utf8);
  if (text.size() > units) text.resize(units);
  return text;
}

}  // namespace

DictionaryRequests::DictionaryRequests(PageRenderer& renderer, UsageStats& stats, ConfigRecord& config)
    : renderer_(renderer), stats_(stats), config_(config), search_(renderer, stats), speech_(stats),
      pageUpdate_(config, stats) {}

void DictionaryRequests::setNetworkWorker(NetworkWorker* worker) {
  worker_ = worker;
  pageUpdate_.setNetworkWorker(worker);
}

void DictionaryRequests::setResultView(platform::Hwnd view) { search_.setCallbackWindow(view); }

void DictionaryRequests::setPageWindow(platform::Hwnd page) {
  page_ = page;
  speech_.setCallbackWindow(page);
  search_.setFailureWindow(page);
}

bool DictionaryRequests::queue(const std::optional<std::u16string>& request, ResponseHandler* handler,
                               ServerSlot slot) {
  if (!request || !worker_) return false;
  worker_->queueRequest(*request, handler, slot);
  return true;
}

// The kind is set before the request is queued, so the handler renders the
// answer as what it was asked as.
bool DictionaryRequests::sendSearch(std::u16string_view query, int kind) {
  if (query.empty()) return false;
  search_.setKind(kind);
  if (kind == SearchReplyHandler::kSearch) lastSearch_ = std::u16string(query);
  return queue(buildSearchRequest(query, programIdentity(config_)), &search_, SLOT_DICTIONARY);
}

bool DictionaryRequests::searchOnline(std::u16string_view text) { return sendSearch(text, SearchReplyHandler::kSearch); }

std::u16string DictionaryRequests::currentPhrase() const {
  return wideCut(renderer_.currentPhrase(), kMaxPhraseUnits);
}

// SearchPhrase searches the current phrase again, MoreSentences asks for
// its further examples (once: not after a more-sentences answer), and
// SearchWord the word the link names; every other code pronounces.
void DictionaryRequests::linkCommand(int code, std::u16string_view text) {
  switch (code) {
    case kSearchPhrase:
      sendSearch(currentPhrase(), SearchReplyHandler::kSearch);
      return;
    case kMoreSentences: {
      if (search_.kind() != SearchReplyHandler::kSearch) return;
      const std::u16string phrase = currentPhrase();
      if (!phrase.empty()) sendSearch(u"lj:" + phrase, SearchReplyHandler::kMoreSentences);
      return;
    }
    case kSearchWord:
      sendSearch(text, SearchReplyHandler::kSearch);
      return;
    default:
      pronounce();
  }
}

// The same key again plays the file on hand; a cached key is written back
// to "audio.mp3"; anything else is fetched.
void DictionaryRequests::pronounce() {
  const std::u16string key = wideCut(renderer_.speechKey(), kMaxSpeechKeyUnits);
  if (key.empty()) return;
  if (key == lastKey_) {
    platform::sendMessage(page_, UM_AUDIO_READY, 1, 0);
    return;
  }
  lastKey_ = key;
  if (const std::string* bytes = cache_.find(key)) {
    if (platform::fs::writeFile(platform::fs::nativePath(programPath(u"audio.mp3")), *bytes)) {
      platform::sendMessage(page_, UM_AUDIO_READY, 1, 0);
    }
    return;
  }
  speech_.setRequestedKey(key);
  queue(buildSpeechRequest(key, programIdentity(config_)), &speech_, SLOT_DICTIONARY);
}

void DictionaryRequests::audioReady(platform::WParam wParam) {
  if (wParam != 1) {
    if (auto download = speech_.takeDownload()) cache_.add(std::move(download->key), std::move(download->bytes));
  }
  if (!player_ || !player_->play(programPath(u"audio.mp3"))) {
    platform::postMessage(frame_, UM_PRONOUNCE_FAILED, 0, 0);
  }
}

// The day is stored before the request goes out, so a run sends at most
// one. The counters go as they stand; the answer resets them.
bool DictionaryRequests::dailyPageUpdate(StatDate today, bool large) {
  if (today.day == stats_.snapshot().pageUpdateDay) return false;
  stats_.setPageUpdateDay(today.day);
  const UsageStats::Snapshot s = stats_.snapshot();
  ReportedCounters counters;
  counters.appLaunch = s.appLaunch;
  counters.userInput = s.userInput;
  counters.indexDisplay = s.indexDisplay;
  counters.networkQueryTotal = s.networkQueryTotal;
  counters.networkQueryForced = s.networkQueryForced;
  counters.voice = s.voice;
  counters.suggest = s.suggest;
  counters.translate = s.translate;
  return queue(buildPageUpdateRequest(config_.pageVersionText(), programIdentity(config_), counters, large),
               &pageUpdate_, SLOT_PORTAL);
}

}  // namespace lexora
