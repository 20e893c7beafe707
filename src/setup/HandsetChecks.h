// What the setup hooks ask of the handset before they adapt the installation:
// whether it is a "PocketPC" and whether its shell shows start-screen icons.
#pragma once

#include <string_view>

namespace lexora {

// The platform type is exactly "PocketPC".
bool isPocketPC();

// Operating system 5.2 or later within major version 5, and a shell whose
// "Aku" version (HKLM "SYSTEM\Versions") says 5 or more.
bool isNewShell();

// The "Aku" test alone: the first character, or the second when the first
// is '.', is a digit from 5 to 9.
bool akuSaysNewShell(std::u16string_view aku);

}  // namespace lexora
