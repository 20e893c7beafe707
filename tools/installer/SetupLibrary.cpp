#include "installer/SetupLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/fs.h"

namespace platform::installer {

SetupLibrary::~SetupLibrary() { unload(); }

// RTLD_NOW: a library that needs a platform function this installer does not
// offer fails here, not in the middle of an installation. RTLD_LOCAL keeps
// its names out of everything loaded later.
bool SetupLibrary::load(const std::string& path, std::string& error) {
  unload();
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    error = why ? why : ("cannot load " + path);
    return false;
  }
  installInit = reinterpret_cast<InstallInitFn>(::dlsym(handle_, "Install_Init"));
  installExit = reinterpret_cast<InstallExitFn>(::dlsym(handle_, "Install_Exit"));
  uninstallInit = reinterpret_cast<UninstallInitFn>(::dlsym(handle_, "Uninstall_Init"));
  uninstallExit = reinterpret_cast<UninstallExitFn>(::dlsym(handle_, "Uninstall_Exit"));
  if (!installInit || !installExit || !uninstallInit || !uninstallExit) {
    error = path + ": not a setup library (an entry point is missing)";
    unload();
    return false;
  }
  return true;
}

// The open descriptor is handed to the loader by its /proc name.
bool SetupLibrary::loadWithin(const std::string& root, const std::string& path, std::string& error) {
  unload();
  const int fd = platform::fs::openFileWithin(root, path);
  if (fd < 0) {
    error = path + ": not a plain file of " + root + ", or reached through a symbolic link";
    return false;
  }
  const bool loaded = load("/proc/self/fd/" + std::to_string(fd), error);
  ::close(fd);
  if (!loaded) error = path + ": " + error;
  return loaded;
}

void SetupLibrary::unload() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
  installInit = nullptr;
  installExit = nullptr;
  uninstallInit = nullptr;
  uninstallExit = nullptr;
}

}  // namespace platform::installer
