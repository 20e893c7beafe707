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

// ---- Inside a folder, never through a link ---------------------------------------
//
// For code that must stay inside a folder it was given (the installer and
// the setup library inside the device folder). `root` is taken as given;
// `path` must lie strictly below it, compared part by part (`\` read as `/`,
// empty parts skipped, no "." or ".." part below the root). From the root,
// each part of `path` is opened on its own with O_NOFOLLOW, so a symbolic
// link anywhere below the root, or swapped in while the walk goes on, stops
// the operation instead of leading elsewhere. Nothing here follows a link at
// its end either: a link is only ever judged, or removed as a link.

enum class Entry {
  Missing,  // the entry, or a folder on the way to it, does not exist
  Folder,
  File,     // a regular file
  Other,    // a FIFO, socket or device node
  Link,     // the entry itself, or a folder on the way to it, is a symbolic link
  Blocked,  // something that is no folder stands on the way, or it cannot be read
  Outside,  // `path` is not strictly below `root`, or a part below it is "." or ".."
};

// What `path` is, judged part by part without following any link.
Entry entryWithin(std::string_view root, std::string_view path);
// Creates the folder `path` and the missing folders on the way. True when
// all of them are real folders afterwards.
bool makeFoldersWithin(std::string_view root, std::string_view path);
// Writes the file as writeFile() does (temporary file + rename in its
// folder, `mode` when created). Refuses a link, folder or other entry in the
// file's place, and a missing folder on the way.
bool writeFileWithin(std::string_view root, std::string_view path, std::string_view data, unsigned mode = 0644);
// Copies the regular file `from` (below `fromRoot`) to `to` (below `toRoot`),
// written like writeFileWithin(), keeping the source's permission bits. The
// content is streamed, so any size is copied.
bool copyFileWithin(std::string_view fromRoot, std::string_view from, std::string_view toRoot, std::string_view to);
// Removes a file or a link (the link itself), or an empty folder. False when
// nothing was removed.
bool removeWithin(std::string_view root, std::string_view path);
// Removes the folder `path` with everything in it, depth first. A link
// inside is removed as a link, and so is one (or a file) standing in the
// folder's own place; sub-folders more than `maxDepth` levels below `path`
// are left (and with them the folders above). False when the way to `path`
// cannot be gone.
bool removeTreeWithin(std::string_view root, std::string_view path, int maxDepth);
// The entry names of the folder `path`, sorted; empty unless it is a real
// folder reached through no link.
std::vector<std::string> listWithin(std::string_view root, std::string_view path);
// A read-only descriptor (close-on-exec) of the regular file `path`, or -1.
// The caller closes it.
int openFileWithin(std::string_view root, std::string_view path);
// The whole regular file, as readFile() gives it.
std::optional<std::string> readFileWithin(std::string_view root, std::string_view path,
                                          std::size_t limit = kDefaultReadLimit);

}  // namespace platform::fs
