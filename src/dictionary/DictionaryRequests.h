// The dictionary page's side of the request family: its three handlers
// (search, pronunciation, page update), the sound cache and the flows that
// use them — online search, the result view's link commands,
// pronunciation and playback, and the daily page update.
//
// The page window forwards to it: UM_QUERY_ONLINE → searchOnline,
// UM_LINK_COMMAND → linkCommand, UM_AUDIO_READY → audioReady,
// UM_FIRST_CONNECT → dailyPageUpdate; after restoring a history page it
// calls pageRestored, after each suggestion lookup setLocalHits.
//
// Window thread only; the handlers run on the worker thread and answer by
// posted messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/AudioCache.h"
#include "dictionary/PageUpdateHandler.h"
#include "dictionary/PronunciationPlayer.h"
#include "dictionary/SearchReplyHandler.h"
#include "dictionary/SpeechHandler.h"
#include "files/ConfigRecord.h"
#include "files/UsageStats.h"
#include "net/NetworkWorker.h"
#include "platform/window.h"
#include "render/PageRenderer.h"

namespace lexora {

class DictionaryRequests {
public:
  // Link command codes of the result view (wParam of its link message).
  static constexpr int kSearchPhrase = 0;
  static constexpr int kMoreSentences = 1;
  static constexpr int kSearchWord = 2;
  static constexpr int kPronounce = 3;
  // Longest phrase and pronunciation key taken from the renderer, in UTF-16
  // units.
  static constexpr std::size_t kMaxPhraseUnits = 127;
  static constexpr std::size_t kMaxSpeechKeyUnits = 63;

  explicit DictionaryRequests(PageRenderer& renderer = PageRenderer::instance(),
                              UsageStats& stats = programStats(), ConfigRecord& config = programConfig());

  void setNetworkWorker(NetworkWorker* worker);
  // The result view (gets UM_PAGE_READY), the page window (gets
  // UM_AUDIO_READY) and the frame (gets UM_PRONOUNCE_FAILED).
  void setResultView(platform::Hwnd view);
  void setPageWindow(platform::Hwnd page);
  void setFrameWindow(platform::Hwnd frame) { frame_ = frame; }
  // The player that plays pronunciations (the program's own by default).
  void setPlayer(PronunciationPlayer* player) { player_ = player; }
  // Whether the last suggestion lookup left at least one word.
  void setLocalHits(bool hits) { search_.setLocalHits(hits); }

  // The online entry of `text` as typed. False (nothing sent) when empty.
  bool searchOnline(std::u16string_view text);
  // One link command of the result view; `text` is the word of SearchWord.
  void linkCommand(int code, std::u16string_view text);
  // A history page became the current page: "更多例句" works again.
  void pageRestored() { search_.setKind(SearchReplyHandler::kSearch); }
  // The pronunciation of the current entry: from "audio.mp3" when it is
  // the last key asked for, from the cache when held there, else fetched.
  void pronounce();
  // UM_AUDIO_READY: a new download goes into the cache under the key it
  // was fetched for; then "audio.mp3" is played. A refused playback posts UM_PRONOUNCE_FAILED to the frame.
  void audioReady(platform::WParam wParam);
  // UM_FIRST_CONNECT: once per calendar day (`today` is the start-up
  // date), the page update with the usage counters. True when sent.
  bool dailyPageUpdate(StatDate today, bool large);

  SearchReplyHandler& searchHandler() { return search_; }
  SpeechHandler& speechHandler() { return speech_; }
  PageUpdateHandler& pageUpdateHandler() { return pageUpdate_; }
  const AudioCache& audioCache() const { return cache_; }
  const std::u16string& lastPronouncedKey() const { return lastKey_; }
  // The text of the last entry search sent (a box query or a linked word).
  const std::u16string& lastSearchQuery() const { return lastSearch_; }

private:
  bool sendSearch(std::u16string_view query, int kind);
  std::u16string currentPhrase() const;
  bool queue(const std::optional<std::u16string>& request, ResponseHandler* handler, ServerSlot slot);

  PageRenderer& renderer_;
  UsageStats& stats_;
  ConfigRecord& config_;
  SearchReplyHandler search_;
  SpeechHandler speech_;
  PageUpdateHandler pageUpdate_;
  AudioCache cache_;
  std::u16string lastKey_;
  std::u16string lastSearch_;
  NetworkWorker* worker_ = nullptr;
  PronunciationPlayer* player_ = &PronunciationPlayer::instance();
  platform::Hwnd page_ = platform::kNoWindow;
  platform::Hwnd frame_ = platform::kNoWindow;
};

}  // namespace lexora
