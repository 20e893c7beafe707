// Files as the handset's programs see them.
//
// Programs build paths the handset's way ("img\dl1.png" after a folder that
// ends with a separator); every function here maps `\` to `/` before it
// touches Linux, so the same relative names work unchanged. Paths are UTF-8;
// the u16string overload of nativePath() converts a program's wide path.
//
// Files are read and written whole. A write goes to a temporary file in the
// same folder that is then renamed over the old one, so a crash in the middle
// never leaves a half-written file in place of the user's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// Largest file readFile() hands back unless the caller asks for less.
inline constexpr std::size_t kDefaultReadLimit = 64u << 20;

// The path with every `\` turned into `/`.
std::string nativePath(std::string_view path);
std::string nativePath(std::u16string_view path);

// The folder holding the running program's binary, from /proc/self/exe,
// ending with "/". Empty when the link cannot be read.
std::string programDirectory();

// The whole file, or nothing when it is no regular file, cannot be opened or
// holds more than `limit` bytes.
std::optional<std::string> readFile(std::string_view path, std::size_t limit = kDefaultReadLimit);

// Reads at most `capacity` bytes from the start of the file into `buffer`.
// Returns the number of bytes read, or -1 when it is no regular file or
// cannot be opened.
long readPrefix(std::string_view path, void* buffer, std::size_t capacity);

// Replaces the file's content with `data` (temp file + rename in the same
// folder). The file keeps `mode` when it is created. False on any failure;
// the old file is then untouched.
bool writeFile(std::string_view path, std::string_view data, unsigned mode = 0644);

bool exists(std::string_view path);
bool isDirectory(std::string_view path);
// True when the entry itself is a symbolic link (the link is never followed).
bool isLink(std::string_view path);
// Removes a file or an empty folder. False when nothing was removed.
bool remove(std::string_view path);
// Copies a file (written like writeFile). False on failure.
bool copy(std::string_view from, std::string_view to);
// Creates the folder and any missing parents. True when it exists afterwards.
bool makeDirectories(std::string_view path);
// The names (not paths) of the entries of a folder, sorted, without "." and
// "..". Empty when the folder cannot be read.
std::vector<std::string> list(std::string_view folder);

}  // namespace platform::fs
