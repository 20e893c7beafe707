// Server slots, the worker's status codes and the two messages the worker
// posts.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/WindowMessages.h"
#include "net/HostSettings.h"

namespace lexora {

using ServerSlot = int;
inline constexpr ServerSlot SLOT_DICTIONARY = 0;
inline constexpr ServerSlot SLOT_TRANSLATION = 1;
inline constexpr ServerSlot SLOT_PORTAL = 2;
inline constexpr ServerSlot SLOT_WORDBOOK = 3;
inline constexpr ServerSlot SLOT_ACCOUNT = 4;
inline constexpr int kSlotCount = 5;

// wParam of UM_NET_STATUS.
inline constexpr int NET_INIT = 0;
inline constexpr int NET_IDLE = 1;
inline constexpr int NET_CONNECT = 2;
inline constexpr int NET_SEND = 3;
inline constexpr int NET_RECEIVE = 4;
inline constexpr int NET_ERROR = 5;
inline constexpr int NET_DONE = 6;
inline constexpr int NET_FAILED = 7;


// The host name each slot is given when it connects straight to its server.
inline constexpr std::u16string_view slotHost(ServerSlot slot) {
  switch (slot) {
    case SLOT_DICTIONARY: return kDictionaryHost;
    case SLOT_TRANSLATION: return kTranslationHost;
    case SLOT_PORTAL: return kPortalHost;
    case SLOT_WORDBOOK: return kDictionaryHost;
    case SLOT_ACCOUNT: return kAccountHost;
    default: return {};
  }
}

}  // namespace lexora
