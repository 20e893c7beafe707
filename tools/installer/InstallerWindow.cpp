/*
 * Opens a visible white window that leaves every message to the default handling, registering its
 * window class when that is still needed.
 */
#include "installer/InstallerWindow.h"

namespace platform::installer {

namespace {

constexpr char kClassName[] = "LexoraInstaller";

LResult installerProc(Hwnd window, std::uint32_t msg, WParam wParam, LParam lParam) {
  return defWindowProc(window, msg, wParam, lParam);
}

}  // namespace

Hwnd createInstallerWindow(std::u16string_view title) {
  // Lets the function be called again without registering the class twice.
  if (!isClassRegistered(kClassName)) {
    registerClass({.name = kClassName, .proc = installerProc, .background = 0xFFFFFF});
  }
  CreateArgs args;
  args.className = kClassName;
  args.text = std::u16string(title);
  args.style = WS_VISIBLE;
  return createWindow(args);
}

}  // namespace platform::installer
