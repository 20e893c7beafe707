// The real libsetupext.so: what its dynamic symbol table exports, and its
// entry points loaded with dlopen into this process, which offers the
// platform the way the installer does.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/window.h"
#include "setup/SetupFixture.h"

namespace lexora::testing {
namespace {

// The names the library defines and makes visible to others: every global
// or weak symbol of .dynsym that is not merely imported.
std::set<std::string> exportedNames(const std::string& file) {
  const std::string image = readText(file);
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr) || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  if (header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shoff + header->e_shnum * sizeof(Elf64_Shdr) > image.size()) {
    return names;
  }
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    const std::size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (std::size_t s = 1; s < count; ++s) {
      const int binding = ELF64_ST_BIND(symbols[s].st_info);
      if (symbols[s].st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      names.insert(image.data() + strings.sh_offset + symbols[s].st_name);
    }
  }
  return names;
}

TEST(SetupLibrary, ExportsExactlyTheFourEntryPoints) {
  const std::set<std::string> expected{"Install_Exit", "Install_Init", "Uninstall_Exit", "Uninstall_Init"};
  EXPECT_EQ(exportedNames(LEXORA_SETUPEXT), expected);
}

using InstallExitFn = int (*)(platform::Hwnd, const char16_t*, unsigned short, unsigned short, unsigned short,
                              unsigned short, unsigned short);
using UninstallInitFn = int (*)(platform::Hwnd, const char16_t*);
using UninstallExitFn = int (*)(platform::Hwnd);

// Installs and removes through the loaded library: its calls into the
// platform land in this process's device, registry and shell.
TEST(SetupLibrary, LoadedLibraryAdaptsAndRemovesAnInstallation) {
  SetupDevice device({.width = 480, .legacyDpi = 128, .aku = "5.2"});
  device.fillInstallationFolder();
  void* library = ::dlopen(LEXORA_SETUPEXT, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto installExit = reinterpret_cast<InstallExitFn>(::dlsym(library, "Install_Exit"));
  auto uninstallInit = reinterpret_cast<UninstallInitFn>(::dlsym(library, "Uninstall_Init"));
  auto uninstallExit = reinterpret_cast<UninstallExitFn>(::dlsym(library, "Uninstall_Exit"));
  ASSERT_TRUE(installExit && uninstallInit && uninstallExit);
  EXPECT_EQ(::dlsym(library, "_ZN6lexora10SetupHooks11installExitESt17basic_string_viewIDsSt11char_traitsIDsEE"), nullptr);

  const std::u16string folder = device.wideFolder();
  EXPECT_EQ(installExit(platform::kNoWindow, folder.c_str(), 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(readText(device.folder() / "AppIcon.png"), "icon 60x60.png");
  EXPECT_EQ(readText(device.folder() / "img" / "dl1.png"), "big dl1.png");
  EXPECT_FALSE(fsys::exists(device.folder() / "dpiprobe.EXE"));

  EXPECT_EQ(uninstallInit(platform::kNoWindow, folder.c_str()), 0);
  EXPECT_EQ(uninstallExit(platform::kNoWindow), 0);
  EXPECT_FALSE(fsys::exists(device.folder()));
  ::dlclose(library);
}

}  // namespace
}  // namespace lexora::testing
