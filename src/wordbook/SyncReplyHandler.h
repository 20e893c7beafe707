// The handler of the sync request's answer. It reads the synchronisation
// document and hands the result to its callback, the store's sync-reply
// function: 0 with the server timestamp and the alters when the body is
// readable XML, 4 (nothing) when it is missing or unreadable, 3 (nothing)
// when the request failed without an answer. The alter list lives only for
// the call.
#pragma once

#include <cstdint>
#include <vector>

#include "net/ResponseHandler.h"
#include "wordbook/SyncReply.h"

namespace lexora {

class SyncReplyHandler : public ResponseHandler {
public:
  using Callback = void (*)(int result, void* userData, std::int64_t servertimestamp,
                            const std::vector<AlterRecord>& alters);

  SyncReplyHandler(Callback callback, void* userData) : callback_(callback), userData_(userData) {}

  void onComplete() override;
  void onError() override;

private:
  Callback callback_;
  void* userData_;
};

}  // namespace lexora
