// The setup library's four entry points: the only symbols it exports. Each
// hands over to the library's one SetupHooks object.
#include "setup/SetupEntryPoints.h"
#include "setup/SetupHooks.h"
#include "setup/TermsDialog.h"

#define LEXORA_EXPORT __attribute__((visibility("default")))

namespace {

lexora::SetupHooks& hooks() {
  static lexora::SetupHooks instance;
  return instance;
}

// Loading the library registers its dialog under its own module, so the
// dialog is found wherever the installer loaded it from.
struct LibraryLoad {
  LibraryLoad() { lexora::registerTermsDialog(); }
};
const LibraryLoad kLibraryLoad;

}  // namespace

extern "C" {

LEXORA_EXPORT int Install_Init(platform::Hwnd parent, int firstCall, int, const char16_t*) {
  return hooks().installInit(parent, firstCall != 0);
}

LEXORA_EXPORT int Install_Exit(platform::Hwnd, const char16_t* folder, unsigned short, unsigned short,
                               unsigned short, unsigned short, unsigned short) {
  return hooks().installExit(lexora::folderArgument(folder));
}

LEXORA_EXPORT int Uninstall_Init(platform::Hwnd, const char16_t* folder) {
  return hooks().uninstallInit(lexora::folderArgument(folder));
}

LEXORA_EXPORT int Uninstall_Exit(platform::Hwnd) { return hooks().uninstallExit(); }

}  // extern "C"
