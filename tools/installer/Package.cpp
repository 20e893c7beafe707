/*
 * Reads a package folder into a Package in two stages: the description is parsed first, then the
 * folder is walked to list what to install. The order matters, because the walk leaves out the
 * setup library by the name the description gave. Each stage stops at its first error and may
 * leave the Package partly filled.
 */
#include "installer/Package.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace platform::installer {

namespace fsys = std::filesystem;

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // The cast matters where char is signed: bytes of UTF-8 names from 0x80 up would be negative
    // there and pass for control characters.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Sets one key of the description; false with `error` when it is not a
// plain name or was given before.
bool setKey(std::string& field, std::string_view key, std::string_view value, std::string& error) {
  // An empty field means "not given yet". This holds because the caller clears both fields first
  // and an empty value is refused below.
  if (!field.empty()) {
    error = "package.ini: " + std::string(key) + " given twice";
    return false;
  }
  if (!isPlainName(value)) {
    error = "package.ini: " + std::string(key) + " must be a plain name";
    return false;
  }
  field = value;
  return true;
}

// The whole of a small regular file (never through a link), or nothing when
// it is missing, something else, or larger than the description may be.
std::optional<std::string> readSmallFile(const fsys::path& path) {
  std::error_code ec;
  // When file_size fails it returns the largest value of its type, so the size test turns that
  // case away too.
  if (!fsys::is_regular_file(fsys::symlink_status(path, ec)) || fsys::file_size(path, ec) > kMaxDescriptionBytes) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool parseDescription(std::string_view text, Package& package, std::string& error) {
  package.folderName.clear();
  package.setupLibrary.clear();
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // A last line without a newline uses up the rest of the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    std::size_t eq = line.find('=');
    // Without '=' the whole line becomes the key and the value stays empty, so a bare "folder" is
    // refused as not a plain name.
    std::string_view key = trim(line.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(line.substr(eq + 1));
    if (key == "folder") {
      if (!setKey(package.folderName, key, value, error)) return false;
    } else if (key == "setup") {
      if (!setKey(package.setupLibrary, key, value, error)) return false;
    } else {
      error = "package.ini: unknown line \"" + std::string(line) + "\"";
      return false;
    }
  }
  if (package.folderName.empty() || package.setupLibrary.empty()) {
    error = "package.ini: folder= and setup= are both needed";
    return false;
  }
  return true;
}

// Walks the package without following links: the iterator does not enter a
// linked folder, and every entry is judged by its own status.
bool readPackage(const std::string& folder, Package& package, std::string& error) {
  package = Package{};
  std::error_code resolved;
  package.root = fsys::canonical(folder, resolved).string();
  if (resolved) {
    error = folder + ": " + resolved.message();
    return false;
  }
  const fsys::path root(package.root);
  auto description = readSmallFile(root / kPackageDescription);
  if (!description) {
    error = folder + ": no readable " + kPackageDescription;
    return false;
  }
  if (!parseDescription(*description, package, error)) return false;
  std::error_code ec;
  if (!fsys::is_regular_file(fsys::symlink_status(root / package.setupLibrary, ec))) {
    error = folder + ": the setup library " + package.setupLibrary + " is missing";
    return false;
  }
  fsys::recursive_directory_iterator walk(root, ec);
  if (ec) {
    error = folder + ": " + ec.message();
    return false;
  }
  // A failed increment makes the iterator equal to end, so the loop stops and the check after it
  // reports the error instead of passing off a partial list as complete.
  for (auto end = fsys::recursive_directory_iterator(); walk != end; walk.increment(ec)) {
    if (ec) break;
    const fsys::path relative = walk->path().lexically_relative(root);
    const fsys::file_status status = walk->symlink_status(ec);
    if (fsys::is_directory(status)) {
      // A folder directly in the root has depth 0, so 15 nested levels pass and the sixteenth (15
      // + 1 >= 16) is refused, even when empty.
      if (walk.depth() + 1 >= kMaxPackageDepth) {
        error = folder + ": folders nested too deep";
        return false;
      }
      // Folders are not recorded themselves, so an empty one leaves no trace in the lists.
      continue;
    }
    const std::string name = relative.generic_string();
    if (!fsys::is_regular_file(status)) {
      package.skipped.push_back(name);
      continue;
    }
    // The names are relative to the root, so only the top-level pair is left out;
    // "sub/package.ini" is listed like any other file.
    if (name == kPackageDescription || name == package.setupLibrary) continue;
    if (package.files.size() >= kMaxPackageFiles) {
      error = folder + ": more than " + std::to_string(kMaxPackageFiles) + " files";
      return false;
    }
    package.files.push_back(name);
  }
  if (ec) {
    error = folder + ": " + ec.message();
    return false;
  }
  // Directory iteration has no specified order; sorting makes the list the same on every run.
  std::sort(package.files.begin(), package.files.end());
  return true;
}

}  // namespace platform::installer
