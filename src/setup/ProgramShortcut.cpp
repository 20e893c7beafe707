#include "setup/ProgramShortcut.h"

#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "setup/StartIcon.h"

namespace lexora {

// The handset's splitting rules (2n backslashes and a quote give n and end
// the group; 2n+1 give n and a literal quote) read backwards.
std::u16string quoteArgument(std::u16string_view path) {
  std::u16string out = u"\"";
  std::size_t backslashes = 0;
  for (char16_t c : path) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      out.append(2 * backslashes + 1, u'\\');
    } else {
      out.append(backslashes, u'\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, u'\\');
  out += u'"';
  return out;
}

std::string shortcutPath(bool pocketPC) {
  using platform::shell::Folder;
  const std::string folder = platform::shell::specialFolderPath(pocketPC ? Folder::Programs : Folder::StartMenu);
  return folder + "/" + platform::text::toUtf8(kShortcutName);
}

std::u16string startInfoKey() { return std::u16string(kStartInfoKey) + u"\\" + std::u16string(kShortcutName); }

bool createProgramShortcut(std::u16string_view folder, bool pocketPC) {
  const std::u16string target = std::u16string(folder) + u"\\" + std::u16string(kProgramFile);
  return platform::shell::createShortcut(shortcutPath(pocketPC), quoteArgument(target));
}

void deleteProgramShortcut(bool pocketPC) { platform::fs::remove(shortcutPath(pocketPC)); }

bool registerStartIcon(std::u16string_view folder) {
  auto key = platform::registry::Key::create(platform::registry::Root::LocalMachine, startInfoKey());
  if (!key) return false;
  return key->setString(u"Icon", std::u16string(folder) + u"\\" + std::u16string(kAppIconFile));
}

void deleteStartIconRegistration() {
  platform::registry::deleteKey(platform::registry::Root::LocalMachine, startInfoKey());
}

}  // namespace lexora
