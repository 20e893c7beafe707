#include "support/ProgramFolder.h"

#include <filesystem>

namespace lexora::test {
namespace {
namespace stdfs = std::filesystem;
constexpr auto kOverwrite = stdfs::copy_options::overwrite_existing;
}  // namespace

// The image sets are named "b_NAME" and "s_NAME"; the setup hook copies
// them without those two characters, and so does this.
void installPictures(const std::string& programFolder, bool big) {
  const stdfs::path assets = stdfs::path(LEXORA_BINARY_DIR) / "assets/img";
  const stdfs::path img = stdfs::path(programFolder) / "img";
  stdfs::create_directories(img / "fonts");
  for (const auto& entry : stdfs::directory_iterator(assets / (big ? "big" : "small")))
    stdfs::copy_file(entry.path(), img / entry.path().filename().string().substr(2), kOverwrite);
  // Both phonetic sets, as the program folder holds them.
  stdfs::copy(assets / "fonts", img / "fonts", stdfs::copy_options::recursive | kOverwrite);
}

void installPageFiles(const std::string& programFolder) {
  for (const char* name : {"template.htm", "index.htm"})
    stdfs::copy_file(stdfs::path(LEXORA_SOURCE_DIR) / "data" / name, stdfs::path(programFolder) / name, kOverwrite);
}

void installFixtureDictionary(const std::string& programFolder) {
  stdfs::copy_file(stdfs::path(LEXORA_BINARY_DIR) / "data/dictionary/lxdict.lxd",
                   stdfs::path(programFolder) / "lxdict.lxd", kOverwrite);
}

}  // namespace lexora::test
