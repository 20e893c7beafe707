// A small installation package made in a temporary folder from the real
// setup library and the real probes, and a temporary device to install it
// into. The program file and pictures are small stand-ins.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/process.h"

namespace lexora::testing {

namespace fsys = std::filesystem;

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

// Every regular file and link below `root` with its content (a link: its
// target), by relative path.
inline std::map<std::string, std::string> snapshot(const fsys::path& root) {
  std::map<std::string, std::string> files;
  for (auto it = fsys::recursive_directory_iterator(root); it != fsys::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).generic_string();
    if (it->is_symlink()) {
      files[name] = "-> " + fsys::read_symlink(it->path()).string();
    } else if (it->is_regular_file()) {
      files[name] = readText(it->path());
    }
  }
  return files;
}

class PackageFolders {
public:
  PackageFolders() {
    char pattern[] = "/tmp/lexora-installer-XXXXXX";
    root_ = ::mkdtemp(pattern);
    fsys::create_directories(device());
    makePackage();
  }
  ~PackageFolders() {
    std::error_code ignored;
    fsys::remove_all(root_, ignored);
  }

  fsys::path root() const { return root_; }
  fsys::path package() const { return root_ / "package"; }
  fsys::path device() const { return root_ / "device"; }
  fsys::path folder() const { return device() / "Program Files" / "LexoraDict"; }

private:
  void makePackage() const {
    const fsys::path p = package();
    writeText(p / "package.ini", "folder=LexoraDict\nsetup=libsetupext.so\n");
    fsys::copy_file(LEXORA_SETUPEXT, p / "libsetupext.so");
    fsys::copy_file(LEXORA_DPIPROBE, p / "dpiprobe.EXE");
    fsys::copy_file(LEXORA_SCREENPROBE, p / "screenprobe.exe");
    writeText(p / "LexoraDict.exe", "program");
    writeText(p / "template.htm", "<html></html>");
    for (const char* icon : {"45x45.png", "60x60.png", "90x90.png"}) writeText(p / icon, icon);
    writeText(p / "img" / "small" / "s_dl1.png", "small dl1");
    writeText(p / "img" / "big" / "b_dl1.png", "big dl1");
    writeText(p / "img" / "dl1.png", "big dl1");
    writeText(p / "img" / "fonts" / "601.png", "glyph");
  }

  fsys::path root_;
};

// Runs lexora-installer with `commandLine` on the folders' device, headless,
// and returns its exit code (-1 when it did not end within a minute).
inline int runInstaller(const PackageFolders& folders, const std::string& commandLine) {
  platform::process::Options options;
  options.environment = {{"LEXORA_DEVICE", folders.device().string()}, {"LEXORA_HEADLESS", "1"},
                         {"LEXORA_AUTOMATION", ""}};
  platform::process::Process child;
  if (!platform::process::start(LEXORA_INSTALLER, commandLine, child, options)) return -1;
  std::uint32_t code = 0;
  if (platform::process::wait(child, 60000, code) != platform::process::WaitResult::Exited) return -1;
  return static_cast<int>(code);
}

inline std::string quoted(const fsys::path& path) { return "\"" + path.string() + "\""; }

}  // namespace lexora::testing
