// Escaping of user text before it goes into a query string.
#pragma once

#include <string>

namespace lexora {

// Rewrites `text` in place: "%" → "%25", CR → "%0D", LF → "%0A" (so a CR LF
// pair gives "%0D%0A"), space and no-break space → "%20", "&" → "%26", and
// every code unit above U+0100 → its UTF-8 bytes as "%xx" (lower-case hex).
// A surrogate pair is escaped as the four UTF-8 bytes of its character; a lone
// surrogate as the bytes of U+FFFD. Everything else stays as it is.
void urlEncode(std::u16string& text);

}  // namespace lexora
