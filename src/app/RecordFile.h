// Reading and writing the program's fixed-size record files ("config",
// "stat", "wbconf") in ProgramDirectory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexora {

// ProgramDirectory followed by a file name, as a path the platform opens.
std::string programFilePath(std::u16string_view programDirectory, std::u16string_view name);

// Reads up to `size` bytes from the start of the file over `image`: a short
// file fills only the leading part, a longer one only the record. False when
// the file cannot be opened (the image is then untouched).
bool readRecordFile(const std::string& path, std::uint8_t* image, std::size_t size);

// Writes the whole image (temp file + rename, so a crash mid-write leaves the
// previous file). False when it cannot be written.
bool writeRecordFile(const std::string& path, const std::uint8_t* image, std::size_t size);

}  // namespace lexora
