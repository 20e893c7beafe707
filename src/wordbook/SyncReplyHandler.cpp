#include "wordbook/SyncReplyHandler.h"

#include <string_view>

namespace lexora {

// Inflates the body if needed, parses it and reports; the parsed list is
// freed when the callback returns.
void SyncReplyHandler::onComplete() {
  ResponseHandler::onComplete();
  SyncReply reply;
  bool ok = body() && parseSyncReply(std::string_view(body(), static_cast<std::size_t>(bodyLength())), reply);
  if (!ok) reply = SyncReply{};
  if (callback_) callback_(ok ? 0 : 4, userData_, reply.servertimestamp, reply.alters);
}

void SyncReplyHandler::onError() {
  if (callback_) callback_(3, userData_, 0, {});
}

}  // namespace lexora
