// The About dialog (dialog 105, "关于Lexora词典"): the icon, the program's
// name, its edition and version, the size of its vocabulary, the product
// web site and the maker's notices, one below the other from a tenth of the
// screen in. Full-screen, with a "完成" key.
#pragma once

#include <string>

#include "files/ConfigRecord.h"
#include "platform/window.h"

namespace lexora {

// "Pocket PC 1.0.0 豪华版" for a large dictionary, "… 普通版" otherwise,
// with the program version of the settings.
std::u16string aboutVersionText(const ConfigRecord& config, bool large);
// "含有 100,000 条词汇" or "含有 20,000 条词汇".
std::u16string aboutVocabularyText(bool large);

// Runs the dialog over `owner`; returns how it ended: IDOK (1) or 32796
// for "完成", 16 for the close message.
int runAboutDialog(platform::Hwnd owner);

}  // namespace lexora
