// The program's shortcut in the handset's start menu and its start-screen
// icon registration.
#pragma once

#include <string>
#include <string_view>

namespace lexora {

// The shortcut's file name and the program file it starts.
inline constexpr std::u16string_view kShortcutName = u"Lexora词典.lnk";
inline constexpr std::u16string_view kProgramFile = u"LexoraDict.exe";
// HKLM key under which the start screen finds each shortcut's icon.
inline constexpr std::u16string_view kStartInfoKey = u"Security\\Shell\\StartInfo\\Start";

// `path` as one quoted argument of a handset command line: a blank in it
// groups, a quote in it stays part of the path, and backslashes before a
// quote (or before the closing quote) are doubled. Splitting the result
// always gives back exactly `path`, so no folder name can add arguments.
std::u16string quoteArgument(std::u16string_view path);

// The shortcut file: the programs folder on a "PocketPC" platform, the
// start-menu folder elsewhere, followed by the shortcut name. Empty when that
// folder, or one above it inside the device folder, is a link or no folder.
std::string shortcutPath(bool pocketPC);

// The registration key of the shortcut's start-screen icon.
std::u16string startInfoKey();

// Writes the shortcut to the program in `folder`; nothing when its folder is
// unusable (above) or a link or folder stands in the shortcut's place.
bool createProgramShortcut(std::u16string_view folder, bool pocketPC);
// Deletes the shortcut file (a link in its place goes as a link); nothing
// when its folder is unusable.
void deleteProgramShortcut(bool pocketPC);

// Sets the start-screen registration's "Icon" to the "AppIcon.png" of
// `folder`, creating the key when needed.
bool registerStartIcon(std::u16string_view folder);
void deleteStartIconRegistration();

}  // namespace lexora
