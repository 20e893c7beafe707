// A folder outside the device that planted links lead into. Whatever the
// installer or the setup hooks do, it must stay exactly as it was: its state
// records every entry's name, kind, permission bits and content (a link: its
// target), and every folder's time of last change, so that a file made and
// deleted again in between shows as well.
//
// It starts with decoys named like what the installation writes, and a
// "probe" program that leaves a file "ran" in the sentinel when it is run.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace lexora::testing {

namespace sentinel_detail {

inline std::string entryState(const std::filesystem::path& path, const std::string& name) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return name + " unreadable\n";
  std::ostringstream line;
  line << name << " mode " << std::oct << st.st_mode << std::dec;
  if (S_ISLNK(st.st_mode)) {
    line << " -> " << std::filesystem::read_symlink(path).string();
  } else if (S_ISDIR(st.st_mode)) {
    line << " changed " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec;
  } else {
    std::ifstream in(path, std::ios::binary);
    line << " content " << in.rdbuf();
  }
  return line.str() + "\n";
}

inline void put(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace sentinel_detail

// Everything below `root` (links are recorded, never followed), as text in
// name order.
inline std::string treeState(const std::filesystem::path& root) {
  namespace fsys = std::filesystem;
  std::set<std::string> lines{sentinel_detail::entryState(root, ".")};
  for (auto it = fsys::recursive_directory_iterator(root); it != fsys::recursive_directory_iterator(); ++it) {
    lines.insert(sentinel_detail::entryState(it->path(), it->path().lexically_relative(root).generic_string()));
  }
  std::string state;
  for (const std::string& line : lines) state += line;
  return state;
}

class SentinelFolder {
public:
  SentinelFolder() {
    char pattern[] = "/tmp/lexora-sentinel-XXXXXX";
    root_ = ::mkdtemp(pattern);
    const std::filesystem::path s = path();
    for (const char* decoy : {"keep.txt", "install.ini", "setup.so", "Lexora词典.lnk", "small/s_dl1.png"}) {
      sentinel_detail::put(s / decoy, std::string("decoy ") + decoy);
    }
    sentinel_detail::put(s / "probe", "#!/bin/sh\necho ran > '" + (s / "ran").string() + "'\nexit 7\n");
    std::filesystem::permissions(s / "probe", std::filesystem::perms::owner_all);
  }
  ~SentinelFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  SentinelFolder(const SentinelFolder&) = delete;
  SentinelFolder& operator=(const SentinelFolder&) = delete;

  std::filesystem::path path() const { return root_ / "sentinel"; }
  // A link target in the sentinel: the sentinel itself for an empty name.
  std::filesystem::path target(const std::string& name) const { return name.empty() ? path() : path() / name; }
  std::string state() const { return treeState(path()); }

  // Makes `place` a link to target(`name`). What was at `place` is moved
  // out of the way; with `mirror` its copy becomes the link's target first,
  // so that whatever would be done to the real thing lands in the sentinel.
  void plantLink(const std::filesystem::path& place, const std::string& name, bool mirror) const {
    namespace fsys = std::filesystem;
    fsys::create_directories(place.parent_path());
    if (fsys::exists(fsys::symlink_status(place))) {
      if (mirror) {
        fsys::copy(place, target(name),
                   fsys::copy_options::recursive | fsys::copy_options::copy_symlinks | fsys::copy_options::overwrite_existing);
      }
      fsys::rename(place, root_ / "aside");
    }
    fsys::create_symlink(target(name), place);
  }

private:
  std::filesystem::path root_;
};

}  // namespace lexora::testing
