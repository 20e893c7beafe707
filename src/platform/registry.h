// The handset's registry: a tree of keys under two roots, each key holding
// named string and 32-bit number values.
//
// Key paths are written the handset's way, parts separated by `\`
// ("Software\Microsoft\MediaPlayer\Preferences\"); empty parts (a leading or
// trailing `\`) are ignored. Key and value names compare without regard to
// ASCII case and keep the case they were created with.
//
// The tree is kept in memory and, once a backing file is set (the device's
// registry.ini, at boot), every change is written to it at once (temp file +
// rename). Keys created volatile live only for this run and are never written.
// Every function may be called from any thread.
//
// registry.ini:
//   [HKEY_LOCAL_MACHINE\Ident]
//   Name="Lexora Phone"
//   Count=dword:42
// Sections are key paths with their root (HKLM and HKCU are accepted when
// reading); values are name="text" (with \\ \" \n \r escapes) or
// name=dword:N (decimal, or hexadecimal with 0x); a name may be quoted.
// Lines starting with ; or # are comments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

enum class Root { LocalMachine, CurrentUser };

struct Value {
  enum class Type { String, Number };
  Type type = Type::String;
  std::u16string text;        // for String
  std::uint32_t number = 0;   // for Number
};

// Names an existing key. Operations look the key up again each time, so a
// Key whose key was deleted meanwhile simply fails.
class Key {
public:
  // The key at `path` under `root`, if it exists.
  static std::optional<Key> open(Root root, std::u16string_view path);
  // Opens the key, creating it and any missing parents first. A key created
  // here with `isVolatile` (and every key below it) is never persisted.
  static std::optional<Key> create(Root root, std::u16string_view path, bool isVolatile = false);

  std::optional<Value> query(std::u16string_view name) const;
  bool setString(std::u16string_view name, std::u16string_view text);
  bool setNumber(std::u16string_view name, std::uint32_t number);
  bool deleteValue(std::u16string_view name);
  // The name of the sub-key at `index` in creation order, or nothing past
  // the end.
  std::optional<std::u16string> subKeyName(std::size_t index) const;

  Root root() const { return root_; }
  const std::vector<std::u16string>& parts() const { return parts_; }

private:
  Key(Root root, std::vector<std::u16string> parts) : root_(root), parts_(std::move(parts)) {}
  Root root_;
  std::vector<std::u16string> parts_;
};

// Deletes a key with everything below it. The roots cannot be deleted.
bool deleteKey(Root root, std::u16string_view path);

// Replaces the whole tree by what `text` (registry.ini form) says. Lines that
// make no sense are reported on stderr with their line number and skipped.
void loadText(std::string_view text);
// The persistent part of the tree in registry.ini form.
std::string saveText();

// Loads registry.ini from `path` (a missing file gives an empty tree) and
// writes every later change there. False when the file exists but cannot be
// read.
bool attach(const std::string& path);
// Stops persisting and empties the tree (tests).
void detach();

}  // namespace platform::registry
