// Reading and writing the program's fixed-size record files ("config",
// "stat", "wbconf") in the program folder, and clearing away what saves of
// the program's files that were cut short left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexora {

// The program folder `programDirectory` followed by a file name, as a path
// the platform opens.
std::string programFilePath(std::u16string_view programDirectory, std::u16string_view name);

// Reads up to `size` bytes from the start of the file over `image`: a short
// file fills only the leading part, a longer one only the record. False when
// the file cannot be opened (the image is then untouched).
bool readRecordFile(const std::string& path, std::uint8_t* image, std::size_t size);

// Writes the whole image (temp file + rename, so a crash mid-write leaves the
// previous file). False when it cannot be written.
bool writeRecordFile(const std::string& path, const std::uint8_t* image, std::size_t size);

// The files the program itself saves in the program folder under fixed names.
inline constexpr std::string_view kSavedProgramFiles[] = {"config", "stat", "hist.txt", "wbconf", "audio.mp3"};

// True when `entry` (a name in a folder) is the temporary that the
// platform's writeFile makes while it saves the file `name` beside it:
// `name`, ".tmp", the saving process's number, "-" and a counter. A save
// that is cut off (a kill, a power cut) leaves it behind.
bool isLeftoverTemporary(std::string_view entry, std::string_view name);

// Removes from `folder` (a path ending with "/") every regular file that is
// a leftover temporary of one of `names`. Links, folders and every other
// name stay. Returns how many were removed.
int removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& names);

}  // namespace lexora
