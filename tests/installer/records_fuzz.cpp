// Fuzz target: any bytes as the package's package.ini and as an
// installation's install.ini. What is accepted names nothing outside its
// folder, and an install record reads back from its own text unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/InstallRecord.h"
#include "installer/Package.h"

namespace inst = platform::installer;

namespace {

void checkDescription(const std::string& text) {
  inst::Package package;
  std::string error;
  if (!inst::parseDescription(text, package, error)) {
    if (error.empty()) std::abort();
    return;
  }
  if (!inst::isPlainName(package.folderName) || !inst::isPlainName(package.setupLibrary)) std::abort();
}

void checkRecord(const std::string& text) {
  inst::InstallRecord record;
  if (!inst::parseRecord(text, record)) return;
  if (record.folder.empty()) std::abort();
  for (const std::string& file : record.files)
    if (!inst::isInsidePath(file)) std::abort();
  inst::InstallRecord back;
  if (!inst::parseRecord(inst::formatRecord(record), back)) std::abort();
  if (back.folder != record.folder || back.files != record.files) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  checkDescription(text);
  checkRecord(text);
  return 0;
}
