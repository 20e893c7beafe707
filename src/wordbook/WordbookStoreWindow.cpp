// The store's link to the main frame window: every UM_WB_ message is posted
// to it (posting is safe from the worker thread).
#include "platform/window.h"
#include "wordbook/WordbookStore.h"

namespace lexora {

void WordbookStore::setNotificationWindow(platform::Hwnd window) {
  setNotifier([window](std::uint32_t msg, platform::WParam wParam) {
    platform::postMessage(window, msg, wParam, 0);
  });
}

}  // namespace lexora
