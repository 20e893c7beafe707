// Hand-over to the handset's programs: a web address to the browser
// ("iexplore.exe") and a text to a new text message ("tmail.exe").
//
// Each program gets its command line as the handset splits it (quotes
// group, backslashes before a quote are halved); no shell is involved. The
// address is its one argument and only http and https addresses go: an
// address can come from a server (the version check's download address,
// links of the start page). Nothing is reported when a program cannot be
// started.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexora {

// At most this many UTF-16 units of an address given as UTF-8 are kept.
inline constexpr std::size_t kMaxBrowserAddressUnits = 128;

// The address as the browser gets it: the first occurrence of the portal's
// short host name replaced by the mobile portal's full name. Nothing when
// it is not an http or https address (or holds a control character).
std::optional<std::u16string> browserAddress(std::u16string_view address);

// Opens the address in the browser; false when it was refused.
bool openInBrowser(std::u16string_view address);
// The same for an address in UTF-8 (cut to kMaxBrowserAddressUnits).
bool openInBrowserUtf8(std::string_view address);

// The command line of a new text message with an empty recipient and
// `body` as its text: -service "SMS" -to "" -body "<body, escaped>".
std::u16string textMessageCommandLine(std::u16string_view body);
// Opens the message editor with it; false when the editor refused it.
bool sendAsTextMessage(std::u16string_view body);

// `text` as one argument of a handset command line: in quotes, every quote
// and the backslashes before it escaped, so the handset's parser gives the
// text back unchanged.
std::u16string quoteArgument(std::u16string_view text);

// The recommendation message: its fixed text and the download page's
// address on the portal.
std::u16string recommendationText();

}  // namespace lexora
