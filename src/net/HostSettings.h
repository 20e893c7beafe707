// The server host names the client talks to. They are settings of the build:
// every slot uses TCP port 80 and the device hosts table says where each
// name really goes (all of them are under the reserved .test domain).
#pragma once

namespace lexora {

inline constexpr char16_t kDictionaryHost[] = u"dict.lexora.test";
inline constexpr char16_t kTranslationHost[] = u"fanyi.lexora.test";
inline constexpr char16_t kPortalHost[] = u"portal.lexora.test";
inline constexpr char16_t kAccountHost[] = u"account.lexora.test";
// Opened in the browser, never connected to by the client itself.
inline constexpr char16_t kMobilePortalHost[] = u"m.lexora.test";
inline constexpr char16_t kProductSiteHost[] = u"www.lexora.test";

inline constexpr int kServerPort = 80;

}  // namespace lexora
