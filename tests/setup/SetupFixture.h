// A temporary handset for the setup hooks: a device folder booted with a
// given profile and shell version, and an installation folder filled the
// way the installer leaves it before Install_Exit (the real probes, three
// small stand-in icons, two tiny picture sets, the program file).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace lexora::testing {

namespace fsys = std::filesystem;

struct Handset {
  int width = 480;
  int dpi = 192;
  int legacyDpi = 192;
  std::string platformType = "PocketPC";
  int osMinor = 2;
  std::string aku = "5.2.1";  // empty: no "Aku" value
};

inline std::string readText(const fsys::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeText(const fsys::path& path, const std::string& text) {
  fsys::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class SetupDevice {
public:
  explicit SetupDevice(const Handset& handset = {}) {
    char pattern[] = "/tmp/lexora-setup-XXXXXX";
    root_ = ::mkdtemp(pattern);
    ::setenv("LEXORA_DEVICE", root_.c_str(), 1);  // the probes read it
    std::ostringstream ini;
    ini << "[screen]\nwidth=" << handset.width << "\nheight=640\ndpi=" << handset.dpi
        << "\nlegacy_dpi=" << handset.legacyDpi << "\n[platform]\ntype=" << handset.platformType
        << "\nos_major=5\nos_minor=" << handset.osMinor << "\n";
    writeText(root_ / "device.ini", ini.str());
    if (!handset.aku.empty()) {
      writeText(root_ / "registry.ini", "[HKEY_LOCAL_MACHINE\\SYSTEM\\Versions]\nAku=\"" + handset.aku + "\"\n");
    }
    platform::registry::detach();
    platform::device::boot(false, root_.string());
  }
  ~SetupDevice() {
    platform::registry::detach();
    ::unsetenv("LEXORA_DEVICE");
    std::error_code ignored;
    fsys::remove_all(root_, ignored);  // never follows the links tests plant
  }

  const fsys::path& root() const { return root_; }
  fsys::path folder() const { return root_ / "Program Files" / "LexoraDict"; }
  std::u16string wideFolder() const { return platform::text::toUtf16(folder().string()); }

  // The files the package brings for the hooks, as the installer copies them.
  void fillInstallationFolder() const {
    const fsys::path f = folder();
    fsys::create_directories(f / "img");
    fsys::copy_file(LEXORA_DPIPROBE, f / "dpiprobe.EXE");
    fsys::copy_file(LEXORA_SCREENPROBE, f / "screenprobe.exe");
    for (const char* icon : {"45x45.png", "60x60.png", "90x90.png"}) writeText(f / icon, std::string("icon ") + icon);
    for (const char* name : {"dl1.png", "tab.png"}) {
      writeText(f / "img" / "small" / (std::string("s_") + name), std::string("small ") + name);
      writeText(f / "img" / "big" / (std::string("b_") + name), std::string("big ") + name);
      writeText(f / "img" / name, std::string("big ") + name);
    }
    writeText(f / "LexoraDict.exe", "program");
  }

  // Replaces a probe by one that never answers in time.
  void hangProbe(const char* name) const {
    fsys::remove(folder() / name);
    fsys::copy_file(LEXORA_HANGPROBE, folder() / name);
  }

private:
  fsys::path root_;
};

}  // namespace lexora::testing
