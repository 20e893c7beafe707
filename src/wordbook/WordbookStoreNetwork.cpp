// The store's link to the network worker: login and sync requests are
// queued there with the store's own answer handlers.
#include "net/NetworkWorker.h"
#include "wordbook/WordbookStore.h"

namespace lexora {

void WordbookStore::setNetworkWorker(NetworkWorker* worker) {
  if (!worker) return setRequestSink({});
  setRequestSink([worker](const std::u16string& text, ResponseHandler* handler, ServerSlot slot) {
    worker->queueRequest(text, handler, slot);
  });
}

}  // namespace lexora
