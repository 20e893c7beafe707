// An installation package: a folder holding "package.ini", the setup library
// and the files to install, in the layout they take in the installation
// folder.
//
// package.ini:
//   folder=LexoraDict        ; the installation folder's name in "Program Files"
//   setup=libsetupext.so     ; the setup library, a file of the package
// Whole-line comments start with ';' or '#'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::installer {

inline constexpr char kPackageDescription[] = "package.ini";
// Bounds on what a package may hold.
inline constexpr std::size_t kMaxPackageFiles = 10000;
inline constexpr int kMaxPackageDepth = 16;
inline constexpr std::size_t kMaxDescriptionBytes = 4096;

struct Package {
  std::string root;                // the package folder, absolute, without links
  std::string folderName;          // installation folder name
  std::string setupLibrary;        // file name inside the package
  std::vector<std::string> files;  // relative paths ('/'), sorted
  std::vector<std::string> skipped;  // links and other entries not installed
};

// A name that stays where it is put: not empty, no separator, not "." or
// "..", no control character.
bool isPlainName(std::string_view name);

// Parses package.ini text into `package` (folderName, setupLibrary). False
// with `error` set when a key is missing, repeated or not a plain name.
bool parseDescription(std::string_view text, Package& package, std::string& error);

// Reads the package folder: its description and every regular file below it
// except the description and the setup library. Symbolic links are never
// followed; they and anything else that is not a regular file or folder are
// listed in `skipped`. False with `error` set when the folder or its
// description cannot be read, the setup library is missing, or a bound is
// passed.
bool readPackage(const std::string& folder, Package& package, std::string& error);

}  // namespace platform::installer
