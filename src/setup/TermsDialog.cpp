#include "setup/TermsDialog.h"

namespace lexora {

// The window system offers no modal dialogs from templates yet, so the
// terms cannot be shown: the installation is cancelled rather than carried
// on without them.
void registerTermsDialog() {}

int showTermsDialog(platform::Hwnd) { return kTermsNotShown; }

}  // namespace lexora
