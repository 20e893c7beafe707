// The handler of the dictionary server's search and more-sentences answers.
//
// It counts the query in the usage statistics (a forced one too when the
// last offline lookup found nothing), has the page renderer turn the XML
// into the entry page, and posts a copy of that page to the result view as
// UM_PAGE_READY: the message carries the page (a std::string, see
// platform/message_payload.h) and frees it with itself.
//
// The kind says how the answer is rendered: kSearch fills the template,
// kMoreSentences patches the example sentences of the current page, which
// goes out as that page grown (PAGE_GROWN: the view keeps its place). The
// dictionary page sets it before it queues each request; the handler takes
// the kind in force when the worker starts the request (reset), so an answer
// still on its way is rendered as what it was asked as.
//
// Setters are for the window thread, onComplete runs on the worker thread;
// the shared fields are atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "files/UsageStats.h"
#include "files/WindowMessages.h"
#include "net/ResponseHandler.h"
#include "platform/window.h"
#include "render/PageRenderer.h"

namespace lexora {

class SearchReplyHandler : public ResponseHandler {
public:
  static constexpr int kSearch = 0;
  static constexpr int kMoreSentences = 1;

  explicit SearchReplyHandler(PageRenderer& renderer = PageRenderer::instance(),
                              UsageStats& stats = programStats());

  // The result view that receives the pages; kNoWindow renders nothing.
  void setCallbackWindow(platform::Hwnd window) { window_ = static_cast<std::uint32_t>(window); }
  platform::Hwnd callbackWindow() const { return static_cast<platform::Hwnd>(window_.load()); }
  // The page that hears of failed requests; kNoWindow: nobody.
  void setFailureWindow(platform::Hwnd window) { failureWindow_ = static_cast<std::uint32_t>(window); }
  void setKind(int kind) { kind_ = kind; }
  int kind() const { return kind_; }
  // Whether the last offline suggestion lookup left any word; an answer
  // without one counts as a forced network query.
  void setLocalHits(bool hits) { localHits_ = hits; }
  bool localHits() const { return localHits_; }

  void reset() override;
  void onComplete() override;
  void onError() override;

private:
  PageRenderer& renderer_;
  UsageStats& stats_;
  std::atomic<std::uint32_t> window_{0};
  std::atomic<std::uint32_t> failureWindow_{0};
  std::atomic<int> kind_{kSearch};
  std::atomic<int> answerKind_{kSearch};
  std::atomic<bool> localHits_{false};
};

}  // namespace lexora
