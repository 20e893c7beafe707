// Values that travel with posted messages and are owned all the way.
//
// postMessageWith(window, msg, value) moves `value` into the queue; while
// the message is handled its wParam names the value, and the receiver moves
// it out with takePayload<T>(wParam). Whatever becomes of the message —
// handled, dropped because its window is gone, refused by a full queue,
// thrown away with the whole queue — the value is freed with it, so nothing
// is lost when a window goes before a message from another thread reaches it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/window.h"

namespace platform {

// The common base of every value a message carries.
class MessagePayload {
public:
  MessagePayload(const MessagePayload&) = delete;
  MessagePayload& operator=(const MessagePayload&) = delete;
  virtual ~MessagePayload();

protected:
  MessagePayload();
};

// One carried value of type T; `taken` once the receiver has moved it out.
template <class T>
class PayloadValue final : public MessagePayload {
public:
  explicit PayloadValue(T v) : value(std::move(v)) {}
  T value;
  bool taken = false;
};

// Posts a message whose wParam names `payload` (any thread). The queue owns
// the payload; false, the payload freed, when postMessage would fail.
bool postPayload(Hwnd window, std::uint32_t msg, std::shared_ptr<MessagePayload> payload, LParam lParam);

// The payload a message's wParam names, or null when it names none that is
// alive (0, a plain number, a payload already freed).
MessagePayload* payloadOf(WParam wParam);

// Posts `value` with a message (any thread); see the top of this file.
template <class T>
bool postMessageWith(Hwnd window, std::uint32_t msg, T value, LParam lParam = 0) {
  return postPayload(window, msg, std::make_shared<PayloadValue<T>>(std::move(value)), lParam);
}

// The receiver's side (window thread, while it handles the message): the
// value, moved out. Empty when wParam carries no value of type T or the
// value was taken before.
template <class T>
std::optional<T> takePayload(WParam wParam) {
  auto* carried = dynamic_cast<PayloadValue<T>*>(payloadOf(wParam));
  if (!carried || carried->taken) return std::nullopt;
  carried->taken = true;
  return std::optional<T>(std::move(carried->value));
}

}  // namespace platform
