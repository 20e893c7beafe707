/*
 * Sends typed text off for translation and shows the reply: queueTranslation gives the worker this
 * object as receiver, and onComplete later passes the inflated body through readReply to the
 * window.
 */
#include "net/TranslationHandler.h"

#include <tinyxml.h>

#include "net/ServerXml.h"
#include "platform/text.h"

namespace lexora {

TranslationHandler::TranslationHandler(UsageStats& stats) : stats_(stats) {}

bool TranslationHandler::isBlank(std::u16string_view input) {
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char16_t c = input[i];
    // The size test keeps a CR at the very end from reading past the view; "\r\n\r" is therefore
    // not blank.
    if (c == u'\r' && i + 1 < input.size() && input[i + 1] == u'\n') {
      ++i;
      continue;
    }
    if (c != u'\n' && c != u'\t' && c != u' ') return false;
  }
  return true;
}

bool TranslationHandler::queueTranslation(NetworkWorker& worker, std::u16string_view input,
                                          const RequestIdentity& identity) {
  if (isBlank(input)) return false;
  const auto request = buildTranslationRequest(input, identity);
  if (!request) return false;
  worker.queueRequest(*request, this, SLOT_TRANSLATION);
  return true;
}

std::optional<std::string> TranslationHandler::readReply(std::string_view body) {
  TiXmlDocument doc;
  if (!parseServerXml(doc, body, "response")) return std::nullopt;
  const TiXmlElement* translation = childElement(doc.RootElement(), "translation");
  if (!translation) return std::nullopt;
  // An empty translation element gives "", not nullopt, so onComplete clears the box instead of
  // leaving the old text.
  return elementText(translation);
}

// Counts the translation, then shows it when the answer holds one.
void TranslationHandler::onComplete() {
  ResponseHandler::onComplete();
  // Counted before any check, so an unreadable answer counts too.
  stats_.increment(StatCounter::Translate);
  stats_.increment(StatCounter::TranslationsTotal);
  // Read once, so the window tested is the window written to.
  const platform::Hwnd window = callbackWindow();
  if (window == platform::kNoWindow || !body() || bodyLength() <= 0) return;
  const auto text = readReply(std::string_view(body(), static_cast<std::size_t>(bodyLength())));
  if (text) platform::setWindowText(window, platform::text::toUtf16(*text));
}

}  // namespace lexora
