#include "dictionary/SearchReplyHandler.h"

#include <string>

#include "platform/message_payload.h"
#include "ui/HtmlView.h"

namespace lexora {

SearchReplyHandler::SearchReplyHandler(PageRenderer& renderer, UsageStats& stats)
    : renderer_(renderer), stats_(stats) {}

// A new request starts: the kind the page asked for becomes this answer's.
void SearchReplyHandler::reset() {
  ResponseHandler::reset();
  answerKind_ = kind_.load();
}

// Counts the query, renders the answer and hands a copy of the page to the
// result view. Render and copy happen under one renderer lock, so the copy
// is this answer's page even when the window thread renders right after.
// The message owns the copy: it is freed with the message even when the
// view is gone before it arrives.
void SearchReplyHandler::onComplete() {
  ResponseHandler::onComplete();
  stats_.increment(StatCounter::NetworkQueryTotal);
  stats_.increment(StatCounter::NetworkQueriesTotal);
  if (!localHits_) stats_.increment(StatCounter::NetworkQueryForced);
  const platform::Hwnd window = callbackWindow();
  if (window == platform::kNoWindow) return;
  std::string page;
  {
    auto guard = renderer_.lock();
    const char* xml = body() ? body() : "";
    if (answerKind_ == kMoreSentences) {
      renderer_.renderMoreSentences(xml);
    } else {
      renderer_.renderSearchReply(xml);
    }
    page = renderer_.pageHtml();
  }
  // More sentences grow the page on show: the view keeps the reader's place.
  const platform::LParam grown = answerKind_ == kMoreSentences ? PAGE_GROWN : 0;
  platform::postMessageWith(window, UM_PAGE_READY, std::move(page), grown);
}

// The request failed: the page shows what it has offline instead.
void SearchReplyHandler::onError() {
  const auto window = static_cast<platform::Hwnd>(failureWindow_.load());
  if (window != platform::kNoWindow)
    platform::postMessage(window, UM_SEARCH_FAILED, static_cast<platform::WParam>(answerKind_.load()), 0);
}

}  // namespace lexora
