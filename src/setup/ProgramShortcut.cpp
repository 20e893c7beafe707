#include "setup/ProgramShortcut.h"

#include <vector>

#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "setup/DeviceFiles.h"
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

// The platform makes each special folder it is asked for, so the folders
// are asked for from the outside in, each judged before the next is asked:
// no folder is ever made inside a linked one.
std::string shortcutPath(bool pocketPC) {
  using platform::shell::Folder;
  std::vector<Folder> outsideIn{Folder::Windows, Folder::StartMenu};
  if (pocketPC) outsideIn.push_back(Folder::Programs);
  std::string folder;
  for (Folder next : outsideIn) {
    folder = platform::shell::specialFolderPath(next);
    if (deviceEntry(folder) != platform::fs::Entry::Folder) return {};
  }
  return folder + "/" + platform::text::toUtf8(kShortcutName);
}

std::u16string startInfoKey() { return std::u16string(kStartInfoKey) + u"\\" + std::u16string(kShortcutName); }

// The shell writes the file by its path (a temporary file renamed into
// place), right after its folders were judged; a link standing in the
// shortcut's place is left alone.
bool createProgramShortcut(std::u16string_view folder, bool pocketPC) {
  const std::string path = shortcutPath(pocketPC);
  if (path.empty()) return false;
  const platform::fs::Entry existing = deviceEntry(path);
  if (existing != platform::fs::Entry::Missing && existing != platform::fs::Entry::File) return false;
  const std::u16string target = std::u16string(folder) + u"\\" + std::u16string(kProgramFile);
  return platform::shell::createShortcut(path, quoteArgument(target));
}

void deleteProgramShortcut(bool pocketPC) {
  const std::string path = shortcutPath(pocketPC);
  if (!path.empty()) removeDeviceFile(path);
}

bool registerStartIcon(std::u16string_view folder) {
  auto key = platform::registry::Key::create(platform::registry::Root::LocalMachine, startInfoKey());
  if (!key) return false;
  return key->setString(u"Icon", std::u16string(folder) + u"\\" + std::u16string(kAppIconFile));
}

void deleteStartIconRegistration() {
  platform::registry::deleteKey(platform::registry::Root::LocalMachine, startInfoKey());
}

}  // namespace lexora
