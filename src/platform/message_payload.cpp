// The payloads alive now, so that payloadOf can tell a wParam that names
// one from a plain number without touching memory it does not own.
#include "platform/message_payload.h"

#include <mutex>
#include <unordered_set>

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<const MessagePayload*> alive;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

MessagePayload::MessagePayload() {
  std::lock_guard lock(registry().mutex);
  registry().alive.insert(this);
}

MessagePayload::~MessagePayload() {
  std::lock_guard lock(registry().mutex);
  registry().alive.erase(this);
}

MessagePayload* payloadOf(WParam wParam) {
  auto* named = reinterpret_cast<MessagePayload*>(wParam);
  if (!named) return nullptr;
  std::lock_guard lock(registry().mutex);
  return registry().alive.count(named) ? named : nullptr;
}

}  // namespace platform
